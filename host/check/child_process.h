// Runs a piece of checking in a forked child, so a crash or hang ends the child, not the checker.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/check/check_result.h"
#include "host/check/verdict_protocol.h"

namespace korvel::check {

// What the child said (its verdicts and last note) and how it ended.
struct ChildOutcome : ChildLines {
    enum class Ending { Exited, Signalled, TimedOut };
    Ending ending = Ending::Exited;
    int exitCode = 0;  // Exited
    int signal = 0;    // Signalled
    // What the module printed on standard output, kept apart from the verdicts (bounded: the rest is
    // counted in `outputDropped`).
    std::string moduleOutput;
    std::size_t outputDropped = 0;
    bool strayProcesses = false;  // something the child started was still running after it ended
};

// Forks; the child runs `body` in a process group of its own and ends with _exit, so nothing of the
// parent's is flushed or destroyed twice. Its standard output goes to a pipe of its own, captured. When
// the child ends, or is killed for running past `timeout`, the whole group is ended with it.
ChildOutcome runInChild(const std::function<void(ChildChannel&)>& body, std::chrono::milliseconds timeout);

// "SIGSEGV", "SIGABRT", … or "signal N".
std::string signalName(int signal);

// Each expected check gets the verdict its child reported. The first one without a verdict gets
// the child's end (crash, timeout, early exit); later ones are skipped. The first check's detail
// also shows what the module printed (escaped) and says when a stray process was left.
std::vector<CheckResult> verdictsFor(std::string_view stage, const std::vector<std::string>& expected,
                                     const ChildOutcome& outcome, std::chrono::milliseconds timeout);

}  // namespace korvel::check
