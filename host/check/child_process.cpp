// fork, a pipe read with a deadline, waitpid; what ended the child, as verdicts.
#include "host/check/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Reads the child's verdict lines and its captured output until it has ended, in short slices so that
// a process it left holding the pipes open does not keep the checker waiting.
class ChildReading {
public:
    ChildReading(int verdicts, int output, ChildOutcome& outcome)
        : verdicts_(verdicts), output_(output), outcome_(outcome) {}

    // False when the deadline came first.
    bool untilEnd(pid_t child, std::chrono::steady_clock::time_point deadline) {
        constexpr int kSliceMs = 50;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd pollers[2] = {{verdictsOpen_ ? verdicts_ : -1, POLLIN, 0}, {outputOpen_ ? output_ : -1, POLLIN, 0}};
            const int ready = ::poll(pollers, 2, static_cast<int>(std::min<long long>(left.count(), kSliceMs)));
            if (ready < 0 && errno != EINTR) return false;
            if (ready > 0) readReady(pollers);
            const pid_t ended = ::waitpid(child, &status_, WNOHANG);
            if (ended == child) {
                drain();
                return true;
            }
        }
    }
    int status() const { return status_; }

private:
    void readReady(const pollfd (&pollers)[2]) {
        if (pollers[0].revents != 0) verdictsOpen_ = readVerdicts();
        if (pollers[1].revents != 0) outputOpen_ = readOutput();
    }

    // What is left in the pipes once the child has gone, without waiting for a writer it left behind.
    void drain() {
        for (int fd : {verdicts_, output_}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        while (verdictsOpen_ && readVerdicts()) {}
        while (outputOpen_ && readOutput()) {}
    }

    // False at the end of the pipe (or nothing more to read just now, after the child ended).
    bool readVerdicts() {
        const ssize_t got = ::read(verdicts_, buffer_, sizeof buffer_);
        if (got < 0 && errno == EINTR) return true;
        if (got <= 0) return false;
        pending_.append(buffer_, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
            readChildLine(std::string_view(pending_).substr(start, end - start), outcome_);
        }
        pending_.erase(0, start);
        return true;
    }

    bool readOutput() {
        constexpr std::size_t kMostKept = 2048;
        const ssize_t got = ::read(output_, buffer_, sizeof buffer_);
        if (got < 0 && errno == EINTR) return true;
        if (got <= 0) return false;
        const auto size = static_cast<std::size_t>(got);
        const std::size_t kept = std::min(size, kMostKept - std::min(kMostKept, outcome_.moduleOutput.size()));
        outcome_.moduleOutput.append(buffer_, kept);
        outcome_.outputDropped += size - kept;
        return true;
    }

    int verdicts_;
    int output_;
    ChildOutcome& outcome_;
    bool verdictsOpen_ = true;
    bool outputOpen_ = true;
    int status_ = 0;
    std::string pending_;
    char buffer_[4096];
};

}  // namespace

ChildOutcome runInChild(const std::function<void(ChildChannel&)>& body, std::chrono::milliseconds timeout) {
    ChildOutcome outcome;
    int fds[2];
    int output[2];
    if (::pipe(fds) != 0) {
        outcome.exitCode = -1;
        outcome.lastNote = std::string("cannot make a pipe: ") + std::strerror(errno);
        return outcome;
    }
    if (::pipe(output) != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        outcome.exitCode = -1;
        outcome.lastNote = std::string("cannot make a pipe: ") + std::strerror(errno);
        return outcome;
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        for (int fd : {fds[0], fds[1], output[0], output[1]}) ::close(fd);
        outcome.exitCode = -1;
        outcome.lastNote = std::string("cannot fork: ") + std::strerror(errno);
        return outcome;
    }
    if (child == 0) {
        ::setpgid(0, 0);
        // The verdicts get a descriptor of their own above the standard three: with one of those closed,
        // pipe() hands it out, and the verdicts would share standard output or error with the module.
        // Not inherited by anything the module starts.
        const int verdicts = ::fcntl(fds[1], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        for (int fd : {fds[0], fds[1], output[0]}) ::close(fd);
        // What the module prints goes to the parent's capture, never among the checker's own output.
        if (output[1] != STDOUT_FILENO) {
            ::dup2(output[1], STDOUT_FILENO);
            ::close(output[1]);
        }
        restoreDefaultCrashHandling();
        if (verdicts < 0) ::_exit(4);  // no channel: the parent reports the early end
        ChildChannel channel(verdicts);
        int code = 0;
        try {
            body(channel);
        } catch (const std::exception& error) {
            channel.note("an exception escaped the check: " + base::terminalText(error.what(), false));
            code = 3;
        } catch (...) {
            channel.note("a non-standard exception escaped the check");
            code = 3;
        }
        ::close(verdicts);
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::setpgid(child, child);  // as the child does itself: whichever runs first
    ::close(fds[1]);
    ::close(output[1]);
    ChildReading reading{fds[0], output[0], outcome};
    const bool timedOut = !reading.untilEnd(child, std::chrono::steady_clock::now() + timeout);
    ::close(fds[0]);
    ::close(output[0]);
    int status = 0;
    if (timedOut) {
        ::kill(-child, SIGKILL);
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        outcome.ending = ChildOutcome::Ending::TimedOut;
        return outcome;
    }
    status = reading.status();
    // Anything left in the child's group was started by the module and outlived it.
    if (::kill(-child, 0) == 0) {
        outcome.strayProcesses = true;
        ::kill(-child, SIGKILL);
    }
    if (WIFSIGNALED(status)) {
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

namespace {

// What the child did besides its verdicts, to go after the first one's detail.
std::string sideEffects(const ChildOutcome& outcome) {
    std::string text;
    if (!outcome.moduleOutput.empty() || outcome.outputDropped != 0) {
        text += "; the module printed " + base::terminalText(outcome.moduleOutput, true);
        if (outcome.outputDropped != 0) text += " and " + std::to_string(outcome.outputDropped) + " bytes more";
    }
    if (outcome.strayProcesses)
        text += "; a process the module started was still running after the check and was ended";
    return text;
}

}  // namespace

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
    if (!results.empty()) results.front().detail += sideEffects(outcome);
    return results;
}

}  // namespace korvel::check
