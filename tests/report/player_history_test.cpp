// Players across matches: who is the same player, which name is latest, what is left out, the order.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/report/match_report.h"
#include "tests/report/report_lines.h"

namespace korvel::test {
namespace {

using namespace korvel::report;

using test::match;
using test::rated;
using test::unrated;

PlayerLine bot(std::string name, std::int32_t team) {
    PlayerLine line = rated(std::move(name), team, 90);
    line.bot = true;
    line.platform = "OnlinePlatform_Unknown";
    return line;
}

// Three matches given out of order: the 2021 one, an undated one, the 2020 one.
std::vector<MatchRecord> history() {
    return {
        match("m2.replay", 0, 1, {rated("New", 1, 60, 0, 1), rated("Other", 0, 20, 0, 1, "OnlinePlatform_Dingo")},
              "2021-01-01 10-00-00"),
        match("m3.replay", 1, 1, {rated("Guest", 0, 50)}),
        match("m1.replay", 2, 0,
              {rated("Old", 0, 40, 0, 1), rated("Guest", 1, 30), bot("Boomer", 1), rated("Ref", -1, 0, 0, 9)},
              "2020-01-01 10-00-00"),
    };
}

const PlayerHistory* find(const MatchReport& report, const std::string& id) {
    auto it =
        std::find_if(report.players.begin(), report.players.end(), [&](const PlayerHistory& p) { return p.id == id; });
    return it == report.players.end() ? nullptr : &*it;
}

TEST(PlayerHistory, SamePlatformAndIdIsOnePlayerUnderTheLatestNameBotsAndSpectatorsLeftOut) {
    const MatchReport report = buildMatchReport(history(), {}, {});
    std::vector<std::string> ids;
    for (const PlayerHistory& p : report.players) ids.push_back(p.id);
    // Two matches each, by name (Guest before New), then the one-match player.
    EXPECT_EQ(ids, (std::vector<std::string>{"name:Guest", "Steam:1", "Dingo:1"}));

    struct Case {
        const char* name;
        std::string id;
        std::string latestName;
        std::size_t matches, wins;
        std::vector<float> ratings;  // oldest first
    };
    const Case cases[] = {
        {"renamed player keeps one row under the new name", "Steam:1", "New", 2, 2, {40, 60}},
        // The undated match counts as the oldest: it is listed last, newest first.
        {"player without an ID goes by name; undated match oldest", "name:Guest", "Guest", 2, 0, {50, 30}},
        {"same number on another platform is another player", "Dingo:1", "Other", 1, 0, {20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerHistory* player = find(report, c.id);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->name, c.latestName);
        EXPECT_EQ(player->matches, c.matches);
        EXPECT_EQ(player->wins, c.wins);
        std::vector<float> ratings;
        for (const RatingPoint& point : player->points) ratings.push_back(point.rating);
        EXPECT_EQ(ratings, c.ratings);
    }
    const PlayerHistory* renamed = find(report, "Steam:1");
    ASSERT_NE(renamed, nullptr);
    EXPECT_DOUBLE_EQ(*renamed->meanRating(), 50.0);
    EXPECT_EQ(*renamed->bestRating(), 60.0F);
    EXPECT_EQ(*renamed->latestRating(), 60.0F);
    EXPECT_EQ(*find(report, "name:Guest")->latestRating(), 30.0F);
}

TEST(PlayerHistory, WantedPlayersComeFirstByNameIdOrNumber) {
    struct Case {
        const char* name;
        std::vector<std::string> wanted;
        std::vector<std::string> ids;
        std::size_t named;
    };
    const Case cases[] = {
        {"by current name", {"Other"}, {"Dingo:1", "name:Guest", "Steam:1"}, 1},
        {"by an earlier name", {"Old"}, {"Steam:1", "name:Guest", "Dingo:1"}, 1},
        {"by full ID", {"Dingo:1"}, {"Dingo:1", "name:Guest", "Steam:1"}, 1},
        {"by number: both platforms", {"1"}, {"Steam:1", "Dingo:1", "name:Guest"}, 2},
        {"in the order asked", {"Guest", "Other"}, {"name:Guest", "Dingo:1", "Steam:1"}, 2},
        {"nobody", {"Nobody"}, {"name:Guest", "Steam:1", "Dingo:1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MatchReport report = buildMatchReport(history(), {}, c.wanted);
        std::vector<std::string> ids;
        std::size_t named = 0;
        for (const PlayerHistory& p : report.players) {
            ids.push_back(p.id);
            named += p.named ? 1 : 0;
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(named, c.named);
    }
}

TEST(PlayerHistory, SplitScreenGuestSharingAnIdIsAPlayerOfTheirOwn) {
    const MatchReport report = buildMatchReport(
        {match("a.replay", 1, 0, {rated("Nadir", 0, 40, 0, 5), rated("Nadir(2)", 1, 30, 0, 5)})}, {}, {});
    ASSERT_EQ(report.players.size(), 2U);
    EXPECT_EQ(report.players[0].id, "Steam:5");
    EXPECT_EQ(report.players[1].id, "Steam:5/Nadir(2)");
    EXPECT_EQ(report.players[1].matches, 1U);
}

TEST(MatchReport, NewestFirstUndatedLastByFileNameBothDateShapes) {
    const MatchReport report = buildMatchReport(
        {match("b.replay", 0, 0, {}, ""), match("old.replay", 0, 0, {}, "2019-05-01:12-30"),
         match("a.replay", 0, 0, {}, "last tuesday"), match("new.replay", 0, 0, {}, "2020-01-01 00-00-00")},
        {}, {});
    std::vector<std::string> files;
    for (const MatchRecord& m : report.matches) files.push_back(m.file);
    EXPECT_EQ(files, (std::vector<std::string>{"new.replay", "old.replay", "a.replay", "b.replay"}));
    EXPECT_EQ(report.firstDate, "2019-05-01 12:30:00");
    EXPECT_EQ(report.lastDate, "2020-01-01 00:00:00");
}

}  // namespace
}  // namespace korvel::test
