// The child-process runner: verdicts through the pipe, crashes by signal, hangs by timeout.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "host/check/child_process.h"

namespace {

using namespace korvel::check;
using namespace std::chrono_literals;

TEST(ChildProcess, ReportsVerdictsNotesAndHowTheChildEnded) {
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
             c.result("b", Verdict::Failed, "bad\tline\n");
         },
         ChildOutcome::Ending::Exited, Verdict::Failed, "bad line ", Verdict::Crashed},
        {"crashes",
         [](ChildChannel& c) {
             c.result("a", Verdict::Passed, "fine");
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
             throw std::runtime_error("oops");
         },
         ChildOutcome::Ending::Exited, Verdict::Crashed,
         "exit code 3 before a verdict at an exception escaped the check: oops", Verdict::Skipped},
        {"hangs",
         [](ChildChannel& c) {
             c.result("a", Verdict::Passed, "fine");
             c.note("waiting");
             for (;;) pause();
         },
         ChildOutcome::Ending::TimedOut, Verdict::TimedOut, "no verdict after 300 ms at waiting", Verdict::Skipped},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const auto outcome = runInChild(testCase.body, 300ms);
        EXPECT_EQ(outcome.ending, testCase.ending);
        const auto results = verdictsFor("stage", {"a", "b", "c"}, outcome, 300ms);
        ASSERT_EQ(results.size(), 3U);
        EXPECT_EQ(results[0].verdict, Verdict::Passed);
        EXPECT_EQ(results[1].verdict, testCase.second);
        EXPECT_NE(results[1].detail.find(testCase.detail), std::string::npos) << results[1].detail;
        EXPECT_EQ(results[2].verdict, testCase.third);
    }
}

TEST(ChildProcess, NamesCommonSignals) {
    EXPECT_EQ(signalName(SIGSEGV), "SIGSEGV");
    EXPECT_EQ(signalName(SIGABRT), "SIGABRT");
    EXPECT_EQ(signalName(SIGKILL), "SIGKILL");
    EXPECT_EQ(signalName(64), "signal 64");
}

}  // namespace
