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

// A rated line marked as a bot with an unknown platform; bots get no row, so Boomer is never among
// report.players.
PlayerLine bot(std::string name, std::int32_t team) {
    PlayerLine line = rated(std::move(name), team, 90);
    line.bot = true;
    line.platform = "OnlinePlatform_Unknown";
    return line;
}

// Three matches given out of order: the 2021 one, an undated one, the 2020 one.
std::vector<MatchRecord> history() {
    // Old and New carry the same platform and account number, so they merge into one player; Other
    // has the same number on another platform and stays apart; Ref, on team -1, is a spectator and
    // gets no row.
    return {
        match("m2.replay", 0, 1, {rated("New", 1, 60, 0, 1), rated("Other", 0, 20, 0, 1, "OnlinePlatform_Dingo")},
              "2021-01-01 10-00-00"),
        match("m3.replay", 1, 1, {rated("Guest", 0, 50)}),
        match("m1.replay", 2, 0,
              {rated("Old", 0, 40, 0, 1), rated("Guest", 1, 30), bot("Boomer", 1), rated("Ref", -1, 0, 0, 9)},
              "2020-01-01 10-00-00"),
    };
}

// Linear search by id that returns nullptr when there is no match, so each case can ASSERT_NE
// before it dereferences.
const PlayerHistory* find(const MatchReport& report, const std::string& id) {
    auto it =
        std::find_if(report.players.begin(), report.players.end(), [&](const PlayerHistory& p) { return p.id == id; });
    return it == report.players.end() ? nullptr : &*it;
}

// Newest first: m2 is match-1, m1 match-2, the undated m3 match-3.
TEST(PlayerHistory, SamePlatformAndIdIsOnePlayerUnderTheLatestNameBotsAndSpectatorsLeftOut) {
    // With no wanted players the order depends only on match count and then name.
    const MatchReport report = buildMatchReport(history(), {}, {});
    std::vector<std::string> ids;
    for (const PlayerHistory& p : report.players) ids.push_back(p.id);
    // Two matches first, then the one-match players by name (Guest before Other), a player without an ID
    // once for each match.
    EXPECT_EQ(ids, (std::vector<std::string>{"Steam:1", "name:Guest@1/match-2", "name:Guest@0/match-3", "Xbox:1"}));

    struct Case {
        const char* name;
        std::string id;
        std::string latestName;
        std::size_t matches, wins;
        std::vector<float> ratings;  // oldest first
    };
    // Steam:1 won both matches (team 1 in m2's 0–1, team 0 in m1's 2–0), which gives 2 wins and
    // points 40 then 60; Guest in the 1–1 m3 tied and Other lost, so both have 0 wins.
    const Case cases[] = {
        {"renamed player keeps one row under the new name", "Steam:1", "New", 2, 2, {40, 60}},
        // The undated match counts as the oldest: it is listed last, newest first.
        {"player without an ID is a player of one match", "name:Guest@1/match-2", "Guest", 1, 0, {30}},
        {"and another in the undated match", "name:Guest@0/match-3", "Guest", 1, 0, {50}},
        {"same number on another platform is another player", "Xbox:1", "Other", 1, 0, {20}},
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
    // The mean of 40 and 60 is 50; best and latest are both 60 because the 2021 match is the
    // newest.
    EXPECT_DOUBLE_EQ(*renamed->meanRating(), 50.0);
    EXPECT_EQ(*renamed->bestRating(), 60.0F);
    EXPECT_EQ(*renamed->latestRating(), 60.0F);
    // A one-match player's latest rating is its only point.
    EXPECT_EQ(*find(report, "name:Guest@1/match-2")->latestRating(), 30.0F);
}

TEST(PlayerHistory, WantedPlayersComeFirstByNameIdOrNumber) {
    const std::string g1 = "name:Guest@1/match-2", g0 = "name:Guest@0/match-3";
    struct Case {
        const char* name;
        std::vector<std::string> wanted;
        std::vector<std::string> ids;
        std::size_t named;
    };
    // Players who were asked for move to the front in the order asked and the rest keep the
    // default order; named counts the rows that matched. "Old" matches through an earlier name,
    // the bare "1" matches both platforms, lowercase "guest" finds both ID-less Guests, and
    // "Nobody" leaves the default order untouched.
    const Case cases[] = {
        {"by current name", {"Other"}, {"Xbox:1", "Steam:1", g1, g0}, 1},
        {"by an earlier name", {"Old"}, {"Steam:1", g1, g0, "Xbox:1"}, 1},
        {"by full ID", {"Xbox:1"}, {"Xbox:1", "Steam:1", g1, g0}, 1},
        {"by number: both platforms", {"1"}, {"Steam:1", "Xbox:1", g1, g0}, 2},
        {"a name without an ID: every player of that name", {"guest"}, {g1, g0, "Steam:1", "Xbox:1"}, 2},
        {"in the order asked", {"Guest", "Other"}, {g1, g0, "Xbox:1", "Steam:1"}, 3},
        {"nobody", {"Nobody"}, {"Steam:1", g1, g0, "Xbox:1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds the report from a new history() so that no case depends on another.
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

TEST(PlayerHistory, SplitScreenGuestOnTheSameAccountIsAPlayerOfTheirOwn) {
    PlayerLine guest = rated("Nadir(2)", 1, 30, 0, 5);
    // Seat 1 on account 5 yields the id Steam:5/1, so the host and the split-screen guest are
    // separate players.
    guest.account.seat = 1;
    const MatchReport report =
        buildMatchReport({match("a.replay", 1, 0, {rated("Nadir", 0, 40, 0, 5), guest})}, {}, {});
    ASSERT_EQ(report.players.size(), 2U);
    EXPECT_EQ(report.players[0].id, "Steam:5");
    EXPECT_EQ(report.players[1].id, "Steam:5/1");
    EXPECT_EQ(report.players[1].matches, 1U);
}

// Until a match's rows are one per person, a player who left and came back is on two lines of it.
TEST(PlayerHistory, OnePersonOnTwoLinesOfAMatchPlayedItOnceTheLaterLineRated) {
    struct Case {
        const char* name;
        PlayerLine first, second;
        std::string id;
    };
    // The two lines count as one person when they share an account or, without an ID, when they
    // share both name and team.
    const Case cases[] = {
        {"by account", rated("Ada", 0, 40, 0, 5), rated("Ada again", 0, 45, 0, 5), "Steam:5"},
        {"without an ID, by name and team", rated("Bo", 1, 40), rated("Bo", 1, 45), "name:Bo@1/match-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MatchReport report = buildMatchReport({match("a.replay", 0, 1, {c.first, c.second})}, {}, {});
        ASSERT_EQ(report.players.size(), 1U);
        EXPECT_EQ(report.players[0].id, c.id);
        EXPECT_EQ(report.players[0].matches, 1U);
        // The match ended 0–1, so the merged player has one win only when on team 1.
        EXPECT_EQ(report.players[0].wins, c.first.team == 1 ? 1U : 0U);
        ASSERT_EQ(report.players[0].points.size(), 1U);
        // Only the later line's rating, 45, becomes the match's point.
        EXPECT_EQ(report.players[0].points[0].rating, 45.0F);
    }
    // The same name on the other team is someone else.
    const MatchReport two =
        buildMatchReport({match("a.replay", 0, 1, {rated("Bo", 0, 40), rated("Bo", 1, 45)})}, {}, {});
    // Matching without an ID needs the team as well, so Bo on each team gives two players.
    EXPECT_EQ(two.players.size(), 2U);
}

TEST(MatchReport, NewestFirstUndatedLastByFileNameBothDateShapes) {
    // Dated matches in either shape come first, newest first; the empty date and the unreadable
    // "last tuesday" go last, ordered by file name, so a.replay comes before b.replay.
    const MatchReport report = buildMatchReport(
        {match("b.replay", 0, 0, {}, ""), match("old.replay", 0, 0, {}, "2019-05-01:12-30"),
         match("a.replay", 0, 0, {}, "last tuesday"), match("new.replay", 0, 0, {}, "2020-01-01 00-00-00")},
        {}, {});
    std::vector<std::string> files;
    for (const MatchRecord& m : report.matches) files.push_back(m.file);
    EXPECT_EQ(files, (std::vector<std::string>{"new.replay", "old.replay", "a.replay", "b.replay"}));
    // firstDate and lastDate come only from readable dates and are rewritten as "YYYY-MM-DD
    // HH:MM:SS", with the short shape given zero seconds.
    EXPECT_EQ(report.firstDate, "2019-05-01 12:30:00");
    EXPECT_EQ(report.lastDate, "2020-01-01 00:00:00");
}

}  // namespace
}  // namespace korvel::test
