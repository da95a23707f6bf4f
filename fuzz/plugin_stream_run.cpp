// The stream of one input: fresh host, fresh GUI context, fresh plugin instance, then the steps.
#include "fuzz/plugin_stream_run.h"

#include <cstdio>
#include <cstdlib>

#include "host/check/plugin_stream.h"
#include "host/core/host_state.h"
#include "host/session/plugin_session.h"

namespace korvel::fuzz {

namespace {

constexpr int kMaxSteps = 256;  // the plugin draws once per registration; keep frames bounded

// Prints "target: why" to stderr and aborts, which the fuzzer records as a crash of the current
// input.
[[noreturn]] void stop(const char* target, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", target, why.c_str());
    std::abort();
}

// Folds every setting's name and text, each with the terminator after it, so moving characters
// between a name and its text still changes the digest; the order follows settings.all().
std::uint64_t settingsDigest(const core::SettingStore& settings) {
    std::uint64_t digest = check::kDigestStart;
    for (const core::Setting* setting : settings.all()) {
        digest = check::digestBytes(digest, setting->name.data(), setting->name.size() + 1);
        digest = check::digestBytes(digest, setting->text.data(), setting->text.size() + 1);
    }
    return digest;
}

}  // namespace

std::filesystem::path fuzzModulePath() {
    if (const char* path = std::getenv("KORVEL_FUZZ_PLUGIN")) return path;
    return core::defaultModulePath();
}

std::shared_ptr<core::LoadedModule> loadFuzzModule() {
    auto loaded = core::loadModule(fuzzModulePath());
    if (!loaded) stop("plugin stream", loaded.error());
    return std::move(loaded.value());
}

StreamOutcome runPluginStream(std::shared_ptr<core::LoadedModule> module, check::PanelFrames& panel,
                              const std::uint8_t* data, std::size_t size) {
    // The panel outlives inputs, so its frames from the previous input are cleared before this one
    // starts.
    panel.reset();
    core::HostState host;
    host.match().setOnline(true);
    // The module share moves into the session; if it was the last share, the session's stop
    // unloads the module.
    auto started = session::PluginSession::start(host, std::move(module));
    if (!started) stop("plugin stream", started.error());
    check::PluginStream stream(host, **started, &panel);
    check::ByteChoices choices(data, size);
    // Ends at 256 steps even when bytes remain, when the bytes run out, or at the first violation.
    for (int step = 0; step < kMaxSteps && !choices.exhausted() && !stream.violation(); ++step) {
        stream.apply(check::PluginStream::choose(choices));
    }
    // Finishing is skipped after a violation, so the outcome reports the first broken invariant
    // only.
    if (!stream.violation()) stream.finish();
    return StreamOutcome{stream.drawDigest(), settingsDigest(host.settings()), stream.framesDrawn(),
                         stream.panelFrames(), stream.violation()};
}

void requireNoViolation(const StreamOutcome& outcome, const char* target) {
    if (outcome.violation) stop(target, "invariant broken: " + *outcome.violation);
}

}  // namespace korvel::fuzz
