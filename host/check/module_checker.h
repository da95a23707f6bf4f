// korvel-host check: validates a plugin module in stages, each check in a child process.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "host/check/check_result.h"

namespace korvel::check {

struct CheckOptions {
    std::filesystem::path module;
    std::uint64_t seed = 1;                    // the random stream's seed; the same seed replays it
    int rounds = 200;                          // steps of the random stream
    int cycles = 50;                           // load/unload cycles
    std::chrono::milliseconds timeout{30000};  // per child process
};

// Stages run in order: descriptor, lifecycle, cycles, stream. A stage that cannot start (the host
// refuses the module, getPlugin gives nothing, onLoad does not complete) skips what needs it.
std::vector<CheckResult> checkModule(const CheckOptions& options);

}  // namespace korvel::check
