// Player statistics and match facts taken from the property tree.
#include <gtest/gtest.h>

#include "test_support.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;

using test::ListWriter;
using test::readLayout;
using test::withProperties;

// modernMatch holds five entries: both teams, names given as UTF-8 byte escapes, a bot, and an
// entry on team -1. They must come back in file order, byte for byte, with no warnings.
TEST(MatchStats, ListsEveryPlayerEntryInFileOrder) {
    const ReplayReadResult result = readLayout(test::modernMatch());
    ASSERT_EQ(result.status, ReplayStatus::Ok) << result.error;
    EXPECT_TRUE(result.warnings.empty()) << test::joined(result.warnings);

    const struct {
        std::string name;
        std::int32_t team, score, goals, assists, saves, shots;
        bool bot;
        std::uint64_t onlineId;
        std::string platform;
    } expected[] = {
        {"Alpha", 0, 620, 2, 1, 1, 4, false, 76561198000000001ull, "OnlinePlatform_Steam"},
        {"\xE2\x98\x85Star\xE2\x98\x85", 1, 410, 1, 0, 3, 2, false, 15633594671552264637ull, "OnlinePlatform_PS4"},
        {"K\xC3\xB8wezz", 0, 150, 0, 0, 0, 1, false, 0, "OnlinePlatform_Epic"},
        {"Merlin", 1, 80, 0, 1, 0, 0, true, 0, "OnlinePlatform_Unknown"},
        {"Referee", -1, 0, 0, 0, 0, 0, false, 42, "OnlinePlatform_Steam"},
    };
    // Asserting the count first keeps the indexed loop below from running past players.
    ASSERT_EQ(result.stats.players.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const PlayerStats& p = result.stats.players[i];
        EXPECT_EQ(p.name, expected[i].name);
        EXPECT_EQ(p.team, expected[i].team);
        EXPECT_EQ(p.score, expected[i].score);
        EXPECT_EQ(p.goals, expected[i].goals);
        EXPECT_EQ(p.assists, expected[i].assists);
        EXPECT_EQ(p.saves, expected[i].saves);
        EXPECT_EQ(p.shots, expected[i].shots);
        EXPECT_EQ(p.bot, expected[i].bot);
        EXPECT_EQ(p.onlineId, expected[i].onlineId);
        EXPECT_EQ(p.platform, expected[i].platform);
    }
}

// Match facts come from the top-level properties of the same layout; teamSize is optional and must
// be present with 3.
TEST(MatchStats, ReadsMatchFacts) {
    const ReplayReadResult result = readLayout(test::modernMatch());
    ASSERT_TRUE(result.readable()) << result.error;
    EXPECT_EQ(result.stats.teamSize, 3);
    EXPECT_EQ(result.stats.team0Score, 2);
    EXPECT_EQ(result.stats.team1Score, 1);
    EXPECT_EQ(result.stats.mapName, "Stadium_P");
    EXPECT_EQ(result.stats.date, "2026-01-01 12-00-00");
    EXPECT_EQ(result.stats.matchType, "Online");
    EXPECT_EQ(result.stats.playerName, "Alpha");
}

// A header with only a Date has no PlayerStats, which gives NoStats, not an error. The other facts
// fall back: teamSize stays empty, both team scores are 0, and the map name is empty.
TEST(MatchStats, FileWithoutPlayerStatsIsNoStatsNotAnError) {
    const ReplayReadResult result = readLayout(withProperties(ListWriter().strProp("Date", "2015-10-27:18-29")));
    EXPECT_EQ(result.status, ReplayStatus::NoStats);
    EXPECT_EQ(replayStatusName(result.status), "no-stats");
    EXPECT_FALSE(result.stats.hasPlayerStats);
    EXPECT_TRUE(result.stats.players.empty());
    EXPECT_FALSE(result.stats.teamSize.has_value());
    EXPECT_EQ(result.stats.team0Score, 0);  // omitted scores are 0
    EXPECT_EQ(result.stats.team1Score, 0);
    EXPECT_EQ(result.stats.mapName, "");
}

// An empty PlayerStats array still gives Ok, so the key's presence, not its entries, separates Ok
// from NoStats.
TEST(MatchStats, EmptyPlayerStatsIsStillStats) {
    const ReplayReadResult result = readLayout(withProperties(ListWriter().arrayProp("PlayerStats", {})));
    EXPECT_EQ(result.status, ReplayStatus::Ok);
    EXPECT_TRUE(result.stats.players.empty());
}

// Mistyped values are dropped with a warning naming the path and both types. The string Goals
// reads 0, the int Shots keeps 4, and a string TeamSize leaves teamSize empty. The missing Team
// gives -1 and its own warning.
TEST(MatchStats, WarnsAboutMissingTeamAndMistypedValues) {
    ListWriter entry;
    entry.strProp("Name", "Odd").strProp("Goals", "three").intProp("Shots", 4);
    ListWriter top;
    top.arrayProp("PlayerStats", {entry}).strProp("TeamSize", "3");
    const ReplayReadResult result = readLayout(withProperties(top));
    ASSERT_EQ(result.status, ReplayStatus::Ok) << result.error;
    ASSERT_EQ(result.stats.players.size(), 1u);
    const PlayerStats& p = result.stats.players[0];
    EXPECT_EQ(p.name, "Odd");
    EXPECT_EQ(p.team, -1);  // unknown team: never rated as blue
    EXPECT_EQ(p.goals, 0);
    EXPECT_EQ(p.shots, 4);
    EXPECT_FALSE(result.stats.teamSize.has_value());
    const std::string warnings = test::joined(result.warnings);
    EXPECT_NE(warnings.find("PlayerStats[0].Team is missing"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("PlayerStats[0].Goals has type StrProperty, expected IntProperty"), std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("TeamSize has type StrProperty, expected IntProperty"), std::string::npos) << warnings;
}

// Below zero or past a million is damage, not a count: the file's value is not used, and said.
TEST(MatchStats, CountsOutsideZeroToAMillionReadAsZeroWithAWarning) {
    // -2147483647 - 1 spells INT32_MIN because the literal 2147483648 does not fit int. Saves is
    // one past the range and Shots exactly its top, which stays 1000000: the range is inclusive at
    // both ends.
    ListWriter entry;
    entry.strProp("Name", "Odd")
        .intProp("Team", 0)
        .intProp("Goals", -2147483647 - 1)
        .intProp("Saves", 1'000'001)
        .intProp("Shots", 1'000'000)
        .intProp("Score", -5);
    ListWriter top;
    top.intProp("Team0Score", -2147483647 - 1).intProp("Team1Score", 2).arrayProp("PlayerStats", {entry});
    const ReplayReadResult result = readLayout(withProperties(top));
    ASSERT_EQ(result.status, ReplayStatus::Ok) << result.error;
    EXPECT_EQ(result.stats.team0Score, 0);
    EXPECT_EQ(result.stats.team1Score, 2);
    const PlayerStats& p = result.stats.players.at(0);
    EXPECT_EQ(std::tie(p.goals, p.saves, p.shots, p.score), std::make_tuple(0, 0, 1'000'000, 0));
    // hasScore stays true though Score read as 0: the key was present, only its value was
    // rejected.
    EXPECT_TRUE(p.hasScore);
    const std::vector<std::string> expected{
        "Team0Score is -2147483648, not a count (0..1000000); read as 0",
        "PlayerStats[0].Goals is -2147483648, not a count (0..1000000); read as 0",
        "PlayerStats[0].Saves is 1000001, not a count (0..1000000); read as 0",
        "PlayerStats[0].Score is -5, not a count (0..1000000); read as 0",
    };
    // The warnings must match exactly and follow the order the properties are written: Team0Score
    // first, then the entry's Goals, Saves and Score.
    EXPECT_EQ(result.warnings, expected);
}

// A repeated top-level PlayerStats and a repeated Goals inside an entry both keep the first value,
// giving one player First with 2 goals. Each repeated key gets one warning stating how often it
// appears.
TEST(MatchStats, AKeyGivenTwiceUsesTheFirstAndSaysSo) {
    ListWriter first;
    first.strProp("Name", "First").intProp("Team", 0).intProp("Goals", 2).intProp("Goals", 9);
    ListWriter other;
    other.strProp("Name", "Other").intProp("Team", 1);
    ListWriter top;
    top.arrayProp("PlayerStats", {first}).arrayProp("PlayerStats", {other});
    const ReplayReadResult result = readLayout(withProperties(top));
    ASSERT_EQ(result.status, ReplayStatus::Ok) << result.error;
    ASSERT_EQ(result.stats.players.size(), 1u);
    EXPECT_EQ(result.stats.players[0].name, "First");
    EXPECT_EQ(result.stats.players[0].goals, 2);
    const std::vector<std::string> expected{"PlayerStats appears 2 times; the first is used",
                                            "PlayerStats[0].Goals appears 2 times; the first is used"};
    EXPECT_EQ(result.warnings, expected);
}

// PlayerStats present but as an IntProperty gives NoStats with a single type warning, unlike the
// empty array above, which is Ok.
TEST(MatchStats, PlayerStatsOfTheWrongTypeIsNoStats) {
    const ReplayReadResult result = readLayout(withProperties(ListWriter().intProp("PlayerStats", 3)));
    EXPECT_EQ(result.status, ReplayStatus::NoStats);
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(result.warnings[0].find("PlayerStats has type IntProperty"), std::string::npos);
}

}  // namespace
}  // namespace korvel::test
