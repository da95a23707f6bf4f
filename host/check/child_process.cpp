// fork, a pipe read with a deadline, waitpid; what ended the child, as verdicts.
#include "host/check/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include "host/base/terminal_text.h"

namespace korvel::check {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// The child dies of a crash signal with the signal itself, not through a handler of the parent's
// (a sanitizer's, say), so the parent can name it.
void restoreDefaultCrashHandling() {
    for (int signal : kCrashSignals) std::signal(signal, SIG_DFL);
}

}  // namespace

ChildOutcome runInChild(const std::function<void(ChildChannel&)>& body, std::chrono::milliseconds timeout) {
    ChildOutcome outcome;
    int fds[2];
    if (::pipe(fds) != 0) {
        outcome.exitCode = -1;
        outcome.lastNote = std::string("cannot make a pipe: ") + std::strerror(errno);
        return outcome;
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        outcome.exitCode = -1;
        outcome.lastNote = std::string("cannot fork: ") + std::strerror(errno);
        return outcome;
    }
    if (child == 0) {
        ::close(fds[0]);
        restoreDefaultCrashHandling();
        ChildChannel channel(fds[1]);
        int code = 0;
        try {
            body(channel);
        } catch (const std::exception& error) {
            channel.note("an exception escaped the check: " + host::terminalText(error.what(), false));
            code = 3;
        } catch (...) {
            channel.note("a non-standard exception escaped the check");
            code = 3;
        }
        ::close(fds[1]);
        std::fflush(nullptr);
        ::_exit(code);
    }

    ::close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string pending;
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd poller{fds[0], POLLIN, 0};
        const int ready = ::poll(&poller, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            timedOut = true;
            break;
        }
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the child closed its end: it is ending
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            readChildLine(std::string_view(pending).substr(start, end - start), outcome);
        }
        pending.erase(0, start);
    }
    ::close(fds[0]);
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (timedOut) {
        outcome.ending = ChildOutcome::Ending::TimedOut;
    } else if (WIFSIGNALED(status)) {
        outcome.ending = ChildOutcome::Ending::Signalled;
        outcome.signal = WTERMSIG(status);
    } else {
        outcome.ending = ChildOutcome::Ending::Exited;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return outcome;
}

std::string signalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        case SIGTRAP: return "SIGTRAP";
        case SIGSYS: return "SIGSYS";
        case SIGKILL: return "SIGKILL";
        case SIGTERM: return "SIGTERM";
        case SIGPIPE: return "SIGPIPE";
        default: return "signal " + std::to_string(signal);
    }
}

std::vector<CheckResult> verdictsFor(std::string_view stage, const std::vector<std::string>& expected,
                                     const ChildOutcome& outcome, std::chrono::milliseconds timeout) {
    std::vector<CheckResult> results;
    bool ended = false;
    for (const auto& name : expected) {
        CheckResult result{std::string(stage), name, Verdict::Skipped, {}};
        const ChildVerdict* found = nullptr;
        for (const auto& verdict : outcome.verdicts) {
            if (verdict.name == name) found = &verdict;
        }
        if (found != nullptr) {
            result.verdict = found->verdict;
            result.detail = found->detail;
        } else if (ended) {
            result.detail = "not run: an earlier check in the same process did not finish";
        } else {
            ended = true;
            const std::string where = outcome.lastNote.empty() ? "" : " at " + outcome.lastNote;
            switch (outcome.ending) {
                case ChildOutcome::Ending::Signalled:
                    result.verdict = Verdict::Crashed;
                    result.detail = "crashed with " + signalName(outcome.signal) + where;
                    break;
                case ChildOutcome::Ending::TimedOut:
                    result.verdict = Verdict::TimedOut;
                    result.detail = "no verdict after " + std::to_string(timeout.count()) + " ms" + where;
                    break;
                case ChildOutcome::Ending::Exited:
                    result.verdict = Verdict::Crashed;
                    result.detail = "the process ended with exit code " + std::to_string(outcome.exitCode) +
                                    " before a verdict" + where;
                    break;
            }
        }
        results.push_back(std::move(result));
    }
    return results;
}

}  // namespace korvel::check
