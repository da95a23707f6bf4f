// Narrowing the report: each filter on its own, in their fixed order, and the error naming the one that
// leaves nothing; names as people type them.
#include <gtest/gtest.h>

#include "host/report/match_filter.h"
#include "host/report/name_match.h"
#include "tests/report/report_lines.h"

namespace korvel::test {
namespace {

using namespace korvel::report;

using test::match;
using test::rated;
using test::unrated;

// Bots are unrated lines with the flag set; Robo in match "b" lets the "with never matches a bot"
// case show that a bot's name finds nothing even though the bot played there.
PlayerLine bot(std::string name, std::int32_t team) {
    PlayerLine line = unrated(std::move(name), team);
    line.bot = true;
    return line;
}

// Newest first, as the report orders them.
std::vector<MatchRecord> history() {
    // Nadir carries ID number 7 and Zuko 8, while ada has none; match "a" has no date, so every
    // date filter drops it and only the unfiltered case keeps all four.
    std::vector<MatchRecord> matches = {
        match("d", 1, 0, {rated("Nadir", 0, 50, 0, 7), rated("Zuko", 1, 40, 0, 8)}, "2024-03-04 23-59-59"),
        match("c", 1, 0, {rated("Nadir", 0, 50, 0, 7), rated("ada", 1, 40)}, "2024-03-03 10-00-00"),
        match("b", 1, 0, {rated("Zuko", 0, 50, 0, 8), rated("ada", 1, 40), bot("Robo", 1)}, "2024-03-02 00-00-00"),
        match("a", 1, 0, {rated("Zuko", 0, 50, 0, 8)}, ""),
    };
    // Match "c" is the only one with a team size of 1, so "--team-size 1" keeps just "c" and
    // "--team-size 4" keeps nothing.
    matches[1].teamSize = 1;
    return matches;
}

// Joins the kept file names in order, so an expected result reads as a string such as "dcb",
// newest first.
std::string files(const std::vector<MatchRecord>& matches) {
    std::string text;
    for (const MatchRecord& m : matches) text += m.file;
    return text;
}

TEST(MatchFilter, EachFilterKeepsItsMatchesOrNamesItselfWhenNoneAreLeft) {
    struct Case {
        const char* name;
        MatchFilter filter;
        std::string kept;   // files, newest first
        std::string error;  // when nothing is left
    };
    // One filter set on an otherwise empty one.
    const auto set = [](auto field, auto value) {
        MatchFilter filter;
        filter.*field = value;
        return filter;
    };
    // "--with zuko" alone keeps d, b and a; "--last 2" then takes the newest two of those, giving
    // "db" and not "dc".
    MatchFilter lastOfZuko;
    lastOfZuko.last = 2;
    lastOfZuko.with = {"zuko"};
    using Names = std::vector<std::string>;
    // The boundary cases trace whole-unit rules: "since 10:01" drops c at 10:00:00, "until 23:59"
    // keeps d at 23:59:59, and "until 23:59:58" drops it; "8" finds Zuko by his ID's number.
    const Case cases[] = {
        {"no filter keeps all, undated too", MatchFilter{}, "dcba", ""},
        {"since a day keeps that whole day and after", set(&MatchFilter::since, std::string("2024-03-03")), "dc", ""},
        {"since a minute", set(&MatchFilter::since, std::string("2024-03-03 10:01")), "d", ""},
        {"until a day keeps the whole day", set(&MatchFilter::until, std::string("2024-03-04")), "dcb", ""},
        {"until the midnight before", set(&MatchFilter::until, std::string("2024-03-02 00:00")), "b", ""},
        {"since a day keeps its first minute", set(&MatchFilter::since, std::string("2024-03-02")), "dcb", ""},
        {"since a minute keeps that minute's start", set(&MatchFilter::since, std::string("2024-03-02 00:00")), "dcb",
         ""},
        {"until a minute keeps that whole minute", set(&MatchFilter::until, std::string("2024-03-04 23:59")), "dcb",
         ""},
        {"until a second before", set(&MatchFilter::until, std::string("2024-03-04 23:59:58")), "cb", ""},
        {"with never matches a bot", set(&MatchFilter::with, Names{"Robo"}), "", "--with Robo leaves no match"},
        {"team size", set(&MatchFilter::teamSize, std::int32_t{1}), "c", ""},
        {"with a name in another case", set(&MatchFilter::with, Names{"NADIR"}), "dc", ""},
        {"with an ID's number", set(&MatchFilter::with, Names{"8"}), "dba", ""},
        {"with two players: both must have played", set(&MatchFilter::with, Names{"nadir", "zuko"}), "d", ""},
        {"player: any of them", set(&MatchFilter::players, Names{"ADA", "Steam:7"}), "dcb", ""},
        {"last after the others", lastOfZuko, "db", ""},
        {"since leaves nothing", set(&MatchFilter::since, std::string("2030-01-01")), "",
         "--since 2030-01-01 leaves no match"},
        {"team size leaves nothing", set(&MatchFilter::teamSize, std::int32_t{4}), "", "--team-size 4 leaves no match"},
        {"with leaves nothing", set(&MatchFilter::with, Names{"nobody"}), "", "--with nobody leaves no match"},
        {"last 0", set(&MatchFilter::last, std::size_t{0}), "", "--last 0 leaves no match"},
        {"a date that is not one", set(&MatchFilter::since, std::string("2024-13-01")), "",
         "--since 2024-13-01: not a date (YYYY-MM-DD)"},
        {"until in another shape", set(&MatchFilter::until, std::string("03/04/2024")), "",
         "--until 03/04/2024: not a date (YYYY-MM-DD)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh history() for each case keeps one filter's result from feeding the next.
        const auto kept = filterMatches(history(), c.filter);
        // An empty error marks a case that must succeed; otherwise the result must fail with
        // exactly that message.
        if (c.error.empty()) {
            ASSERT_TRUE(kept) << kept.error();
            EXPECT_EQ(files(*kept), c.kept);
        } else {
            ASSERT_FALSE(kept);
            EXPECT_EQ(kept.error(), c.error);
        }
    }
}

// Old and New share ID 5, so either name finds both x and y; "Guest" has ID 6 in x and no ID in w
// and z, and the name still finds all three.
TEST(MatchFilter, APersonIsFoundByAnyNameTheyPlayedUnderOneWithoutAnIdByTheNameOnTheLine) {
    const std::vector<MatchRecord> matches = {
        match("w", 1, 0, {rated("Guest", 0, 50), rated("Zed", 1, 40, 0, 9)}, "2024-03-04 10-00-00"),
        match("z", 1, 0, {rated("guest", 1, 50)}, "2024-03-03 10-00-00"),
        match("y", 1, 0, {rated("New", 0, 50, 0, 5)}, "2024-03-02 10-00-00"),
        match("x", 1, 0, {rated("Old", 0, 50, 0, 5), rated("Guest", 1, 40, 0, 6)}, "2024-03-01 10-00-00"),
    };
    struct Case {
        const char* name;
        std::vector<std::string> players, with;
        std::optional<std::string> since;
        std::string kept;
    };
    // The dated case keeps y although "Old" appears only in x, which the date leaves out: the name
    // still reaches the player by ID 5.
    const Case cases[] = {
        {"the earlier name", {"old"}, {}, {}, "yx"},
        {"the later name", {"NEW"}, {}, {}, "yx"},
        {"a name used only in a match the date leaves out", {"Old"}, {}, "2024-03-02", "y"},
        {"with: the account's number", {}, {"5"}, {}, "yx"},
        {"with: the ID", {}, {"Steam:5"}, {}, "yx"},
        {"a name: every player who had it, with an ID or not", {"guest"}, {}, {}, "wzx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchFilter filter;
        filter.players = c.players;
        filter.with = c.with;
        filter.since = c.since;
        const auto kept = filterMatches(matches, filter);
        ASSERT_TRUE(kept) << kept.error();
        EXPECT_EQ(files(*kept), c.kept);
    }
    // Each of the three names, the ID number and the name in upper case finds someone, so no error
    // is reported.
    EXPECT_TRUE(unmatchedPlayers(matches, {"old", "5", "GUEST"}).empty());
}

// Case folds but spaces count; a duplicated candidate is suggested once; reading order compares
// letters without case first, then bytes, so "Ada" and "ada" still have a fixed order.
TEST(NameMatch, CaseFoldsNearestNamesAndReadingOrder) {
    EXPECT_TRUE(sameName("nadir", "NaDiR"));
    EXPECT_FALSE(sameName("nadir", "nadir "));
    EXPECT_EQ(nearestNames("nadr", {"Nadir", "Zuko", "nadia", "Nadir"}), (std::vector<std::string>{"Nadir", "nadia"}));
    EXPECT_EQ(nearestNames("qqqqqq", {"Nadir", "Zuko"}), std::vector<std::string>{});
    EXPECT_TRUE(readingOrder("ada", "Zuko"));  // by bytes "Zuko" < "ada"
    EXPECT_TRUE(readingOrder("Ada", "ada"));   // same letters: bytes decide, so the order is total
    EXPECT_FALSE(readingOrder("ada", "Ada"));
}

TEST(MatchFilter, EachPlayerNamingNoOneIsAnErrorWithTheNearestNames) {
    const struct {
        const char* name;
        std::vector<std::string> wanted;
        std::vector<std::string> errors;
    } cases[] = {
        {"everyone found, by name in any case and by ID", {"NADIR", "8"}, {}},
        {"a near miss is suggested", {"Zukko"}, {"no player matches --player Zukko; did you mean Zuko?"}},
        {"nothing near", {"Qwerty"}, {"no player matches --player Qwerty"}},
        {"one error each, in the order given",
         {"Zukko", "ada", "Qwerty"},
         {"no player matches --player Zukko; did you mean Zuko?", "no player matches --player Qwerty"}},
        {"a name made safe for the terminal", {"x\x1b[2J"}, {"no player matches --player x\\x1b[2J"}},
    };
    // Only names that find no one give a message, one each in the order given, so the found "ada"
    // adds nothing; a control character comes back escaped as text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unmatchedPlayers(history(), c.wanted), c.errors);
    }
}

}  // namespace
}  // namespace korvel::test
