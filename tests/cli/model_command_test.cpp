// korvel-host model: arguments, rows on standard input, JSON, and usage errors.
#include <gtest/gtest.h>

#include "tests/support/test_paths.h"

namespace {

using korvel::test::hostBinaryPath;
using korvel::test::runCommand;

// Builds shell command lines: each test appends the subcommand and its arguments to the binary's
// path.
std::string host() { return hostBinaryPath().string(); }

// One row of six integers on the command line prints one line of five space-separated values.
TEST(ModelCommand, SixCountsPrintShortestRoundTripValues) {
    const auto result = runCommand(host() + " model 2 1 3 4 3 9");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "2.5149217 69.591705 2.1567068 60.750534 65.17112\n");
}

// The blank line between the two rows yields no output line, so two rows give exactly two lines.
TEST(ModelCommand, RowsFromStandardInputAcceptSpacesAndCommas) {
    const auto result = runCommand(host() + " model", "0 0 0 0 0 0\n\n8,8,0,20,0,0\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output,
              "0 3.5714285 2.6000001 79.09117 41.3313\n"
              "14.313883 100 2.6000001 79.09117 89.545586\n");
}

TEST(ModelCommand, JsonPrintsOneObjectPerRow) {
    const auto result = runCommand(host() + " model --json 1 0 0 2 1 4");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("\"rating\": 35.62969"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("\"goalsAgainst\": 1"), std::string::npos);
}

// N fields "1" apart by spaces: 2N - 1 bytes.
std::string spaced(std::size_t fields) {
    // For fields = 3 the row is "1 1 1", 5 bytes, so 2 × 3 − 1.
    std::string row = "1";
    for (std::size_t i = 1; i < fields; ++i) row += " 1";
    return row;
}

TEST(ModelCommand, BadRowsAreUsageErrorsNamingTheRow) {
    struct Case {
        std::string command;
        std::string message;
        std::string input = {};  // standard input, when the rows come from there
    };
    // Each command ends in 2>&1 so the message, written to standard error, lands in the captured
    // output. spaced(2048) is 4095 bytes: one trailing space makes the row exactly 4096, two make
    // it 4097, one over the bound.
    const Case cases[] = {
        {host() + " model 1 2 3 2>&1", "expected 6 integers"},
        {host() + " model 1 2 x 4 5 6 2>&1", "\"x\" is not a whole number"},
        {host() + " model 2>&1", "row 2: expected 6 integers", "1 2 3 4 5 6\n1 2\n"},
        {host() + " model 1 2 3 4 5 1.5 2>&1", "\"1.5\" is not a whole number"},
        // A row of exactly the bound is read (and has too many fields); one byte more is refused unread.
        {host() + " model 2>&1", "shotsAgainst), got 2048", "1 2 3 4 5 6\n" + spaced(2048) + " \n"},
        {host() + " model 2>&1", "row 2: longer than 4096 bytes", "1 2 3 4 5 6\n" + spaced(2048) + "  \n"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.command);
        // An empty input marks the cases whose rows are on the command line, so no standard input
        // is passed.
        const auto result =
            testCase.input.empty() ? runCommand(testCase.command) : runCommand(testCase.command, testCase.input);
        // Every bad row, however it arrives, exits with the usage code 2.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.output.find(testCase.message), std::string::npos) << result.output;
    }
}

}  // namespace
