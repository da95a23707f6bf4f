// korvel-frame-driver: runs N overlay frames (or N floor frames) with 8 players and no output, for
// counting instructions under callgrind: scripts/count-frame-instructions.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "bench/frame_scenario.h"

namespace {

// Kept out of line so callgrind can collect exactly these calls (--toggle-collect).
[[gnu::noinline]] void runPluginFrames(korvel::bench::FrameScenario& scenario, long frames) {
    for (long i = 0; i < frames; ++i) scenario.pluginFrame();
}

[[gnu::noinline]] void runBaselineFrames(korvel::bench::FrameScenario& scenario, long frames) {
    for (long i = 0; i < frames; ++i) scenario.baselineFrame();
}

int usage() {
    std::fprintf(stderr, "usage: korvel-frame-driver plugin|baseline|offline FRAMES [PLAYERS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) return usage();
    const char* mode = argv[1];
    char* end = nullptr;
    const long frames = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || frames < 0) return usage();
    long players = 8;
    if (argc == 4) {
        players = std::strtol(argv[3], &end, 10);
        if (*end != '\0' || players < 0 || players > 4096) return usage();
    }
    const bool offline = std::strcmp(mode, "offline") == 0;
    if (!offline && std::strcmp(mode, "plugin") != 0 && std::strcmp(mode, "baseline") != 0) return usage();
    try {
        korvel::bench::FrameScenario scenario(static_cast<int>(players), !offline);
        // One frame outside the counted calls: lazy symbol binding and the module's storage growth
        // happen here, so every counted frame is a steady one.
        if (std::strcmp(mode, "baseline") == 0) {
            scenario.baselineFrame();
        } else {
            scenario.pluginFrame();
        }
        if (std::strcmp(mode, "baseline") == 0) {
            runBaselineFrames(scenario, frames);
        } else {
            runPluginFrames(scenario, frames);
        }
        std::printf("%s: %ld frames, %ld players, %llu canvas calls\n", mode, frames, players,
                    static_cast<unsigned long long>(scenario.canvas().calls()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvel-frame-driver: %s\n", error.what());
        return 1;
    }
    return 0;
}
