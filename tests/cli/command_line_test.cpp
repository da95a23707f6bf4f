// The command line every subcommand shares: usage errors named after their subcommand, --help and
// --version wherever they stand, one value an option, and the lowest value of each number range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

using korvel::test::runHost;

struct Case {
    const char* fault;
    std::string arguments;
    int exitCode;
    std::string errorStart;  // standard error starts with this
};

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SCOPED_TRACE(c.arguments);
        const auto result = runHost(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.err.substr(0, c.errorStart.size()), c.errorStart) << result.err;
    }
}

// The subcommands this build has: pictures bring live and panel, fork the checker.
std::vector<std::string> builtCommands() {
    std::vector<std::string> names = {"model", "play", "rate", "report", "timeline"};
#if defined(KORVEL_HAS_PICTURES)
    names.insert(names.end(), {"live", "panel"});
#endif
#if defined(KORVEL_HAS_CHECK)
    names.push_back("check");
#endif
    return names;
}

const std::vector<std::string> kCommands = builtCommands();

TEST(CommandLine, VersionAndHelpWorkAfterEverySubcommand) {
    for (const std::string& command : kCommands) {
        SCOPED_TRACE(command);
        // The subcommand's required arguments are missing: --version and --help still come first.
        const auto version = runHost(command + " --version");
        EXPECT_EQ(version.exitCode, 0) << version.err;
        EXPECT_EQ(version.out, "korvel-host 1.0.0.61\n");
        EXPECT_EQ(version.err, "");
        const auto help = runHost(command + " --help");
        EXPECT_EQ(help.exitCode, 0) << help.err;
        EXPECT_NE(help.out.find("korvel-host " + command), std::string::npos) << help.out;
    }
}

TEST(CommandLine, EveryUsageErrorNamesItsSubcommand) {
    expectCases({
        {"a required argument missing", "rate", 2, "korvel-host rate: paths is required"},
        {"an unknown option", "timeline --frames 3 x.replay", 2,
         "korvel-host timeline: --frames is not an option of this command"},
        {"an unknown subcommand", "rank", 2, "korvel-host: rank is not a command (korvel-host --help lists them)"},
    });
#if defined(KORVEL_HAS_CHECK)
    // The checker is left out of the Windows build.
    expectCases({{"a value outside a range", "check --rounds -1", 2, "korvel-host check: --rounds: "}});
#endif
}

// A mistyped word names the nearest the command knows: an option by edit distance or as the start of
// one, a subcommand the same way; the words after a guessed option are taken as its values.
TEST(CommandLine, AMistypedWordSuggestsTheNearest) {
    const struct {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"report --playr Ava x.replay",
         "korvel-host report: --playr is not an option of this command (korvel-host report --help lists them); "
         "did you mean --player?"},
        {"report --playr=Ava x.replay",
         "korvel-host report: --playr=Ava is not an option of this command (korvel-host report --help lists them); "
         "did you mean --player?"},
        {"rate --header x.replay",
         "korvel-host rate: --header is not an option of this command (korvel-host rate --help lists them); "
         "did you mean --header-only?"},
        {"rate --jsn --hedaer-only x.replay",
         "korvel-host rate: --jsn and --hedaer-only are not options of this command (korvel-host rate --help lists "
         "them); did you mean --json for --jsn, --header-only for --hedaer-only?"},
        {"rtae x.replay", "korvel-host: rtae is not a command (korvel-host --help lists them); did you mean rate?"},
        {"--plugn x.so rate x.replay",
         "korvel-host: --plugn is not an option of this command (korvel-host --help lists them); did you mean "
         "--plugin?"},
        {"rate --qqqqqq x.replay",
         "korvel-host rate: --qqqqqq is not an option of this command (korvel-host rate --help lists them); a file "
         "whose name starts with - goes after --, which ends the options"},
        {"zzzzzz", "korvel-host: zzzzzz is not a command (korvel-host --help lists them)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto result = runHost(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, c.error + "\n");
    }
}

// Bounds print as the numbers they are: whole numbers without decimals, decimals in their shortest form.
TEST(CommandLine, RangesPrintTheirBoundsAsWritten) {
    expectCases({
        {"a whole-number range", "rate --jobs 0 x.replay", 2,
         "korvel-host rate: --jobs: \"0\" is out of range (1..256) (korvel-host rate --help shows how)\n"},
        {"a whole number wanted", "rate --jobs 2.5 x.replay", 2,
         "korvel-host rate: --jobs: \"2.5\" is not a whole number (korvel-host rate --help shows how)\n"},
        {"a decimal option with whole bounds", "play --every 0.5 x.replay", 2,
         "korvel-host play: --every: \"0.5\" is out of range (1..3600) (korvel-host play --help shows how)\n"},
        {"a decimal option's bounds", "serve-feed --speed 2000 x.replay", 2,
         "korvel-host serve-feed: --speed: \"2000\" is out of range (0.01..1000) (korvel-host serve-feed --help "
         "shows how)\n"},
        {"not a number", "serve-feed --rate fast x.replay", 2,
         "korvel-host serve-feed: --rate: \"fast\" is not a number (korvel-host serve-feed --help shows how)\n"},
    });
}

// A date that is not one is a usage error of the command line, before any file is read (this one is missing).
TEST(CommandLine, ABadDateIsAUsageError) {
    expectCases({
        {"a month past 12", "report missing.replay --since 2024-13-01", 2,
         "korvel-host report: --since: \"2024-13-01\" is not a date: give YYYY-MM-DD or YYYY-MM-DD HH:MM "
         "(korvel-host report --help shows how)\n"},
        {"a word", "report missing.replay --until yesterday", 2,
         "korvel-host report: --until: \"yesterday\" is not a date: give YYYY-MM-DD or YYYY-MM-DD HH:MM "
         "(korvel-host report --help shows how)\n"},
    });
}

// Every command says a path that is not there the same way.
TEST(CommandLine, AMissingPathIsNoSuchFileOrFolder) {
    const korvel::test::ScratchFolder scratch{"missing-path"};
    const std::string missing = (scratch / "missing").string();
    const std::string shown = korvel::test::shownPath(scratch / "missing");
    std::vector<Case> cases = {
        {"timeline", "timeline " + missing, 1, "korvel-host timeline: " + shown + ": no such file or folder\n"},
        {"play", "play " + missing, 1, "korvel-host play: " + shown + ": no such file or folder\n"},
        {"rate", "rate " + missing, 1, "korvel-host rate: " + shown + ": no such file or folder\n"},
        {"report", "report --header-only --out " + (scratch / "report").string() + " " + missing, 1,
         "korvel-host report: " + shown + ": no such file or folder\n"},
        {"serve-feed", "serve-feed " + missing, 1, "korvel-host serve-feed: " + shown + ": no such file or folder\n"},
        {"feed --from", "feed --from " + missing, 1, "korvel-host feed: " + shown + ": no such file or folder\n"},
        // Written into a folder that is not there: the file is named, not its temporary.
        {"feed --record", "feed --record " + (scratch / "missing" / "x.feed").string(), 1,
         "korvel-host feed: cannot write " + korvel::test::shownPath(scratch / "missing" / "x.feed") +
             ": no such file or folder\n"},
        {"--plugin",
         "rate --plugin " + missing + " " + (korvel::test::sourceDir() / "examples/replays/rt_27b6.replay").string(), 1,
         "korvel-host rate: cannot load module " + shown + ": no such file or folder\n"},
    };
#if defined(KORVEL_HAS_WATCH)
    cases.push_back(
        {"watch", "watch --no-serve " + missing, 2, "korvel-host watch: " + shown + ": no such file or folder\n"});
#endif
    expectCases(cases);
}

TEST(CommandLine, AFileNamedLikeAnOptionGoesAfterTheEndOfOptions) {
    const auto named = runHost("rate -x.replay");
    EXPECT_EQ(named.exitCode, 2);
    EXPECT_EQ(named.err,
              "korvel-host rate: -x.replay is not an option of this command (korvel-host rate --help lists them); "
              "a file whose name starts with - goes after --, which ends the options\n");
    // After --, the same word is a file: one that is not there, so rate reports it and fails.
    const auto ended = runHost("rate -- -x.replay");
    EXPECT_EQ(ended.exitCode, 1) << ended.err;
    EXPECT_NE(ended.err.find("korvel-host rate: -x.replay"), std::string::npos) << ended.err;
}

TEST(CommandLine, AnEmptyOutputIsAUsageErrorInEveryCommand) {
    // "" is an empty argument to sh and to the Windows command line alike ('' is not one there).
    std::vector<Case> cases = {
        {"play", "play --out \"\"", 2, "korvel-host play: --out: needs a value, not an empty text"},
        {"rate", "rate --out \"\" x.replay", 2, "korvel-host rate: --out: needs a value, not an empty text"},
        {"report", "report --out \"\" x.replay", 2, "korvel-host report: --out: needs a value, not an empty text"},
    };
#if defined(KORVEL_HAS_PICTURES)
    cases.push_back({"panel", "panel --out \"\"", 2, "korvel-host panel: --out: needs a value, not an empty text"});
#endif
    expectCases(cases);
}

TEST(CommandLine, AnOptionTakesOneValue) {
    const korvel::test::ScratchFolder scratch{"one-value"};
    const std::string first = (korvel::test::sourceDir() / "examples/replays/rt_27b6.replay").string();
    const std::string second = (scratch.path() / "missing.replay").string();
    // The second path follows a --player and its name: it is a file to read (and it is missing), not a
    // second player.
    const auto result = runHost("report " + first + " --player Destiphy " + second + " --header-only --out " +
                                (scratch.path() / "report").string());
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("missing.replay"), std::string::npos) << result.err;
}

#if defined(KORVEL_HAS_CHECK)
// The lowest value of each whole-number range, from both sides. An accepted value runs nothing: the
// seed that follows it is refused after the numbers were taken, so the error names the seed.
TEST(CommandLine, EachRangeHoldsItsLowestValue) {
    expectCases({
        {"--rounds at 0", "check --rounds 0 --seed x", 2, "korvel-host check: --seed: "},
        {"--rounds at -1", "check --rounds -1 --seed x", 2, "korvel-host check: --rounds: "},
        {"--cycles at 1", "check --cycles 1 --seed x", 2, "korvel-host check: --seed: "},
        {"--cycles at 0", "check --cycles 0 --seed x", 2, "korvel-host check: --cycles: "},
        {"--timeout at 1", "check --timeout 1 --seed x", 2, "korvel-host check: --seed: "},
        {"--timeout at 0", "check --timeout 0 --seed x", 2, "korvel-host check: --timeout: "},
        {"--seed at -1", "check --seed -1", 2, "korvel-host check: --seed: \"-1\" is out of range (0.."},
        {"--every at 1", "play --every 1 x.json", 2, "korvel-host play: --every: applies to a saved match"},
        {"--every at 0", "play --every 0 x.json", 2, "korvel-host play: --every: "},
    });
}
#endif

}  // namespace
