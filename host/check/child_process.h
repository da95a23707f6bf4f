// Runs a piece of checking in a forked child, so a crash or hang ends the child, not the checker.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/check/check_result.h"

namespace korvel::check {

// The child's line to the parent: progress notes and verdicts, one line each.
class ChildChannel {
public:
    explicit ChildChannel(int fd) : fd_(fd) {}
    // Where the child is; shown with a crash or timeout that follows.
    void note(std::string_view text);
    void result(std::string_view name, Verdict verdict, std::string_view detail);

private:
    void send(char tag, std::string_view text);
    int fd_;
};

struct ChildVerdict {
    std::string name;
    Verdict verdict = Verdict::Passed;
    std::string detail;
};

struct ChildOutcome {
    enum class Ending { Exited, Signalled, TimedOut };
    Ending ending = Ending::Exited;
    int exitCode = 0;  // Exited
    int signal = 0;    // Signalled
    std::vector<ChildVerdict> verdicts;
    std::string lastNote;
};

// Forks; the child runs `body` and ends with _exit, so nothing of the parent's is flushed or
// destroyed twice. A child still running after `timeout` is killed.
ChildOutcome runInChild(const std::function<void(ChildChannel&)>& body, std::chrono::milliseconds timeout);

// "SIGSEGV", "SIGABRT", … or "signal N".
std::string signalName(int signal);

// Each expected check gets the verdict its child reported. The first one without a verdict gets
// the child's end (crash, timeout, early exit); later ones are skipped.
std::vector<CheckResult> verdictsFor(std::string_view stage, const std::vector<std::string>& expected,
                                     const ChildOutcome& outcome, std::chrono::milliseconds timeout);

}  // namespace korvel::check
