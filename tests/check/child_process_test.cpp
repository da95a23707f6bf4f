// The child-process runner: verdicts through the pipe, crashes by signal, hangs by timeout.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/check/child_process.h"

namespace {

using namespace korvel::check;
using namespace std::chrono_literals;

TEST(ChildProcess, ReportsVerdictsNotesAndHowTheChildEnded) {
    // One row per way a child can end: what it reports, how runInChild should see it end, and the
    // verdicts verdictsFor must then give "b" and "c".
    struct Case {
        const char* what;
        void (*body)(ChildChannel&);
        ChildOutcome::Ending ending;
        Verdict second;  // verdict of "b"
        const char* detail;
        Verdict third;  // "c" is never reported: the child's end, or skipped after an earlier end
    };
    const Case cases[] = {
        {"finishes",
         [](ChildChannel& c) {
             c.result("a", Verdict::Passed, "fine");
             // The tab and newline reach the detail as spaces ("bad line "), so a detail can never
             // split a verdict line.
             c.result("b", Verdict::Failed, "bad\tline\n");
         },
         ChildOutcome::Ending::Exited, Verdict::Failed, "bad line ", Verdict::Crashed},
        {"crashes",
         [](ChildChannel& c) {
             c.result("a", Verdict::Passed, "fine");
             // The last note says where the child was, and it appears in the crash detail as "at
             // step 3".
             c.note("step 3");
             std::raise(SIGSEGV);
         },
         ChildOutcome::Ending::Signalled, Verdict::Crashed, "crashed with SIGSEGV at step 3", Verdict::Skipped},
        {"aborts",
         [](ChildChannel& c) {
             c.result("a", Verdict::Passed, "fine");
             std::abort();
         },
         ChildOutcome::Ending::Signalled, Verdict::Crashed, "crashed with SIGABRT", Verdict::Skipped},
        {"throws",
         [](ChildChannel& c) {
             c.result("a", Verdict::Passed, "fine");
             // The expected detail shows an escaping exception ending the child with exit code 3,
             // with its message quoted.
             throw std::runtime_error("oops");
         },
         ChildOutcome::Ending::Exited, Verdict::Crashed,
         "exit code 3 before a verdict at an exception escaped the check: oops", Verdict::Skipped},
        {"hangs",
         [](ChildChannel& c) {
             c.result("a", Verdict::Passed, "fine");
             c.note("waiting");
             // pause only returns after a signal, so this loop never finishes by itself and only
             // the 300 ms timeout ends the child.
             for (;;) pause();
         },
         ChildOutcome::Ending::TimedOut, Verdict::TimedOut, "no verdict after 300 ms at waiting", Verdict::Skipped},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const auto outcome = runInChild(testCase.body, 300ms);
        EXPECT_EQ(outcome.ending, testCase.ending);
        // The same 300 ms is passed again because verdictsFor quotes it in the timeout detail.
        const auto results = verdictsFor("stage", {"a", "b", "c"}, outcome, 300ms);
        ASSERT_EQ(results.size(), 3U);
        EXPECT_EQ(results[0].verdict, Verdict::Passed);
        EXPECT_EQ(results[1].verdict, testCase.second);
        EXPECT_NE(results[1].detail.find(testCase.detail), std::string::npos) << results[1].detail;
        EXPECT_EQ(results[2].verdict, testCase.third);
    }
}

// With standard descriptors closed, pipe() hands out 0, 1 and 2: the verdicts must still get a channel
// of their own, apart from what the module writes on standard output or standard error.
TEST(ChildProcess, VerdictsStayApartFromTheModulesOutputWhateverStandardDescriptorsAreClosed) {
    const struct {
        const char* closed;
        std::vector<int> descriptors;
    } cases[] = {
        {"none", {}},
        {"standard input and output", {0, 1}},
        {"standard output and error", {1, 2}},
        {"standard input and error", {0, 2}},
        {"all three", {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closed);
        // The three standard descriptors are saved with dup so they can be put back after the
        // closing below.
        const int saved[3] = {::dup(0), ::dup(1), ::dup(2)};
        // A closed 0, 1 or 2 is the lowest free number, so the runner's pipes may be given those
        // very numbers.
        for (int fd : c.descriptors) ::close(fd);
        const auto outcome = runInChild(
            [](ChildChannel& channel) {
                const std::string forged = "R forged\tpassed\tprinted by the module\n";
                // The child writes a forged verdict line to standard output and standard error,
                // which may now be the runner's own pipes.
                [[maybe_unused]] const auto out = ::write(STDOUT_FILENO, forged.data(), forged.size());
                [[maybe_unused]] const auto err = ::write(STDERR_FILENO, forged.data(), forged.size());
                channel.result("a", Verdict::Passed, "fine");
            },
            5000ms);
        // The descriptors are restored before any ASSERT, so a failure does not leave the test
        // process without standard output.
        for (int fd = 0; fd < 3; ++fd) {
            ::dup2(saved[fd], fd);
            ::close(saved[fd]);
        }
        // Exactly one verdict, "a", must arrive; the forged line has to end up in moduleOutput.
        ASSERT_EQ(outcome.verdicts.size(), 1U) << outcome.moduleOutput;
        EXPECT_EQ(outcome.verdicts[0].name, "a");
        EXPECT_EQ(outcome.verdicts[0].verdict, Verdict::Passed);
        EXPECT_EQ(outcome.moduleOutput, "R forged\tpassed\tprinted by the module\n");
    }
}

TEST(ChildProcess, NamesCommonSignals) {
    EXPECT_EQ(signalName(SIGSEGV), "SIGSEGV");
    EXPECT_EQ(signalName(SIGABRT), "SIGABRT");
    EXPECT_EQ(signalName(SIGKILL), "SIGKILL");
    // A number with no known name falls back to "signal " followed by the number.
    EXPECT_EQ(signalName(64), "signal 64");
}

}  // namespace
