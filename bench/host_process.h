// korvel-host run as a child process by the benchmarks, with what it cost: wall time, CPU, peak memory.
#pragma once

#include <string>
#include <vector>

namespace korvel::bench {

struct HostRun {
    int exitCode = -1;  // -1 when it did not run or did not exit
    double wallSeconds = 0;
    double cpuSeconds = 0;  // user and system, every thread of it
    double maxRssMB = 0;    // its peak resident memory
};

// KORVEL_HOST in the environment, else the korvel-host built beside the benchmarks.
std::string hostBinary();

// Runs korvel-host with ARGUMENTS, its output thrown away.
HostRun runHost(const std::vector<std::string>& arguments);

}  // namespace korvel::bench
