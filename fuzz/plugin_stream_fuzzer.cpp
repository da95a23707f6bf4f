// Fuzzes the plugin through the host: the input picks a stream of events, setting writes (any
// text), player arrays (any team, counts and bytes of name), frames and settings-panel frames;
// the host's invariants are checked after each step and after unload. The module is loaded once;
// each input gets a new host state, GUI context and plugin instance. One input in eight runs twice:
// the second run starts where the first left off, so anything an input leaves behind shows as a
// difference.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/plugin_stream_run.h"

namespace {

struct LoadedOnce {
    std::shared_ptr<korvel::core::LoadedModule> module = korvel::fuzz::loadFuzzModule();
    korvel::check::PanelFrames panel;  // its fonts are built once; building them per input would dominate
};

LoadedOnce& loadedOnce() {
    static LoadedOnce loaded;
    return loaded;
}

// One input in eight, picked by its bytes so a rerun of the input is checked the same way.
bool runsTwice(const std::uint8_t* data, std::size_t size) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum += data[i];
    return sum % 8 == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    loadedOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvel::fuzz;
    LoadedOnce& loaded = loadedOnce();
    const StreamOutcome first = runPluginStream(loaded.module, loaded.panel, data, size);
    requireNoViolation(first, "plugin_stream_fuzzer");
    if (!runsTwice(data, size)) return 0;
    const StreamOutcome again = runPluginStream(loaded.module, loaded.panel, data, size);
    if (again != first) {
        std::fprintf(stderr,
                     "plugin_stream_fuzzer: the same input ran differently the second time: state "
                     "outlived the input\n");
        std::abort();
    }
    return 0;
}
