// Fuzzes the plugin's whole lifetime per input: load, the input's stream of host actions (as
// plugin_stream_fuzzer runs it), unload. Slower, but the module's own load and unload (its
// module-level values built and destroyed after a stream) run for every input here, and only here.
#include <cstddef>
#include <cstdint>

#include "fuzz/plugin_stream_run.h"

namespace {

korvel::check::PanelFrames& panelFrames() {
    static korvel::check::PanelFrames frames;  // its fonts are built once; building them per input would dominate
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    panelFrames();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvel::fuzz;
    // This call holds the module's only share, so the session's stop unloads it.
    requireNoViolation(runPluginStream(loadFuzzModule(), panelFrames(), data, size), "plugin_lifecycle_fuzzer");
    return 0;
}
