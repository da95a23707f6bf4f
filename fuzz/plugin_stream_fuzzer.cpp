// Fuzzes the plugin through the host: the input picks a stream of events, setting writes (any
// text), player arrays (any team, counts and bytes of name), frames and settings-panel frames;
// the host's invariants are checked after each step and after unload.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "host/check/panel_frames.h"
#include "host/check/plugin_stream.h"
#include "host/core/module_loader.h"
#include "host/core/plugin_session.h"

namespace {

constexpr int kMaxSteps = 256;  // the plugin draws once per registration; keep frames bounded

std::filesystem::path modulePath() {
    if (const char* path = std::getenv("KORVEL_FUZZ_PLUGIN")) return path;
    return korvel::host::defaultModulePath();
}

// One GUI context for the run: building its font atlas per input would dominate the time.
std::unique_ptr<korvel::check::PanelFrames> panel;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    panel = std::make_unique<korvel::check::PanelFrames>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvel;
    host::HostState host;
    host.match().setOnline(true);
    auto started = host::PluginSession::start(host, modulePath());
    if (!started) {
        std::fprintf(stderr, "plugin_stream_fuzzer: %s\n", started.error().c_str());
        std::abort();
    }
    check::PluginStream stream(host, **started, panel.get());
    // The GUI context outlives inputs: release the button away from every widget first.
    stream.drawPanel(-10.0F, -10.0F, false);
    check::ByteChoices choices(data, size);
    for (int step = 0; step < kMaxSteps && !choices.exhausted() && !stream.violation(); ++step) {
        stream.apply(check::PluginStream::choose(choices));
    }
    if (!stream.violation()) stream.finish();
    if (stream.violation()) {
        std::fprintf(stderr, "plugin_stream_fuzzer: invariant broken: %s\n", stream.violation()->c_str());
        std::abort();
    }
    return 0;
}
