// korvel-host check as a command: the summary line, exit codes, --seed replays, --json.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

using korvel::test::binDir;
using korvel::test::hostBinaryPath;
using korvel::test::runCommand;

// Trailing newlines are stripped first, so a final "\n" does not give an empty last line. When no
// newline is left, rfind returns npos and npos + 1 wraps to 0, so a one-line output comes back
// whole. For example, "a\nb\n\n" becomes "a\nb" and gives "b".
std::string lastLine(const std::string& output) {
    std::string text = output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);
}

// For example, fixture("MinimalPlugin") gives <binDir>/fixtures/MinimalPlugin.so, the layout every
// fixture test here relies on.
std::string fixture(const std::string& name) { return (binDir() / "fixtures" / (name + ".so")).string(); }

TEST(CheckCommand, PassingModuleEndsWithTheSummaryAndExitsZero) {
    // No module path is given, so this run also covers the checker's default module choice; the
    // same command string is run twice below.
    const std::string command = hostBinaryPath().string() + " check --seed 9 --rounds 100 --cycles 5";
    const auto first = runCommand(command);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    // regex_match must match the whole line, so any text printed after the summary fails this, not
    // just a wrong count.
    EXPECT_TRUE(std::regex_match(lastLine(first.output), std::regex("[0-9]+ passed, 0 failed"))) << first.output;
    EXPECT_NE(first.output.find("seed 9"), std::string::npos);
    // The same seed replays the same stream: the same steps, frames and canvas calls.
    const auto streamLine = [](const std::string& output) {
        // If no "stream.random:" line is printed, find gives npos and substr throws
        // std::out_of_range, which fails the test rather than comparing two empty strings.
        const auto start = output.find("stream.random:");
        return output.substr(start, output.find('\n', start) - start);
    };
    // A second run with the same seed must print a byte-identical stream.random line; any
    // nondeterminism in the random stream shows up here.
    EXPECT_EQ(streamLine(runCommand(command).output), streamLine(first.output));
}

TEST(CheckCommand, NamesTheModuleAsArgumentOrThroughPlugin) {
    // Both spellings must give the same run, and the output must name the module file either way.
    for (const std::string& arguments :
         {" check " + fixture("MinimalPlugin"), " check --plugin " + fixture("MinimalPlugin")}) {
        SCOPED_TRACE(arguments);
        const auto result = runCommand(hostBinaryPath().string() + arguments + " --seed 1 --rounds 20 --cycles 2");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("MinimalPlugin.so"), std::string::npos);
    }
}

TEST(CheckCommand, CrashingModuleFailsTheCheckNotTheChecker) {
    const auto result = runCommand(hostBinaryPath().string() + " check " + fixture("CrashingRenderPlugin") +
                                   " --seed 2 --rounds 100 --cycles 2");
    // Exit code 1 means the checker ran and a check did not pass; 2 is kept for usage errors, as
    // BadArgumentsAreUsageErrors expects.
    EXPECT_EQ(result.exitCode, 1);
    // The count of 4 agrees with the four checks that CheckFixtures expects to crash for this
    // fixture; every other check still gets its own verdict.
    EXPECT_TRUE(std::regex_match(lastLine(result.output), std::regex("[0-9]+ passed, 4 failed"))) << result.output;
    // The verdict word is padded to a fixed width before the check name, and this literal spacing
    // is matched exactly.
    EXPECT_NE(result.output.find("crash   cycles.loadUnload: crashed with SIGSEGV"), std::string::npos)
        << result.output;
}

TEST(CheckCommand, JsonListsEveryVerdict) {
    const auto result = runCommand(hostBinaryPath().string() + " check " + fixture("ThrowingLoadPlugin") +
                                   " --json --seed 3 --rounds 10 --cycles 2");
    EXPECT_EQ(result.exitCode, 1);
    // parse throws unless standard output is one JSON document, so --json must keep every other
    // line out of standard output.
    const auto report = nlohmann::json::parse(result.output);
    EXPECT_EQ(report["seed"], 3);
    EXPECT_EQ(report["failed"], 1);
    bool sawOnLoad = false;
    for (const auto& check : report["checks"]) {
        if (check["name"] != "lifecycle.onLoad") continue;
        sawOnLoad = true;
        EXPECT_EQ(check["verdict"], "fail");
        EXPECT_NE(check["detail"].get<std::string>().find("fixture refuses to load"), std::string::npos);
    }
    EXPECT_TRUE(sawOnLoad);
    // Every check is counted exactly once: passed + failed + skipped must equal the length of
    // "checks".
    EXPECT_EQ(report["passed"].get<int>() + report["failed"].get<int>() + report["skipped"].get<int>(),
              static_cast<int>(report["checks"].size()));
}

TEST(CheckCommand, WhatAModulePrintsStaysOutOfTheJson) {
    const auto result =
        runCommand(hostBinaryPath().string() + " check " + fixture("NoisyPlugin") + " --json --rounds 1 --cycles 1");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const auto report = nlohmann::json::parse(result.output);  // throws when anything else is mixed in
    // NoisyPlugin prints a line shaped like a verdict for "lifecycle.forged"; it must not turn
    // into an entry in the report.
    for (const auto& check : report["checks"]) EXPECT_NE(check["name"], "lifecycle.forged");
}

TEST(CheckCommand, AFifoAsTheModuleIsRefusedWithoutWaiting) {
    const korvel::test::ScratchFolder scratch("check-fifo");
    const auto fifo = scratch / "Fifo.so";
    // Opening a FIFO for reading blocks until a writer appears, so the checker has to look at the
    // file type before it opens the file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A timeout longer than the test's own bound: only a refusal at once ends it in time.
    const auto result = runCommand("timeout 60 " + hostBinaryPath().string() + " check " + fifo.string() +
                                   " --timeout 600000 --rounds 1 --cycles 1");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("descriptor.open: not a loadable module: it is a FIFO, not a regular file"),
              std::string::npos)
        << result.output;
}

TEST(CheckCommand, BadArgumentsAreUsageErrors) {
    // Each argument is a value out of range (-1 rounds, 0 cycles) or not a number; standard error
    // is discarded because only the exit code 2 is checked.
    for (const char* arguments : {" check --rounds -1", " check --seed x", " check --cycles 0"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(runCommand(hostBinaryPath().string() + arguments + " 2>/dev/null").exitCode, 2);
    }
}

TEST(VersionOfFixtures, WrongInterfaceVersionIsRefusedWithAClearMessage) {
    const auto result =
        runCommand(hostBinaryPath().string() + " --version --plugin " + fixture("WrongVersionPlugin") + " 2>&1");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("cannot load module " + fixture("WrongVersionPlugin") +
                                 ": interface version 94, expected 95"),
              std::string::npos)
        << result.output;
}

}  // namespace
