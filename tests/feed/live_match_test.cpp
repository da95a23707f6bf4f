// The live match's rules, step by step: which events fire, when the online game is on, what its players hold.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/core/match.h"
#include "host/feed/live_match.h"

namespace korvel::test {
namespace {

using feed::LiveMatch;
using feed::LivePlayer;
using feed::LiveSnapshot;

// Two distinct non-empty match ids. The tests only compare them; the second serves as the id of a
// following match.
constexpr std::string_view kGuid = "0F3A9C1E5B7D42A8A1C2D3E4F5061728";
constexpr std::string_view kNextGuid = "11112222333344445555666677778888";

// Only name, team, goals and primary id are set, and every player defaults to the same id.
LivePlayer player(const std::string& name, std::uint8_t team, int goals = 0, const std::string& id = "Steam|1|0") {
    LivePlayer p;
    p.player.name = name;
    p.player.team = team;
    p.player.goals = goals;
    p.primaryId = id;
    return p;
}

// The clock defaults to 300. The situations lower it step by step to show the clock running.
LiveSnapshot snapshot(std::string_view guid, std::vector<LivePlayer> players, int time = 300) {
    LiveSnapshot s;
    s.matchGuid = std::string(guid);
    s.players = std::move(players);
    s.timeSeconds = time;
    return s;
}

// One step: an event (with its id), or a snapshot when `state` is set.
struct Step {
    std::string event;
    std::string guid;
    std::optional<LiveSnapshot> state;
    std::vector<std::string_view> fired;  // expected
    bool online = false;                  // expected after the step
};

Step event(std::string_view name, std::string_view guid, std::vector<std::string_view> fired, bool online) {
    return Step{std::string(name), std::string(guid), std::nullopt, std::move(fired), online};
}
Step state(LiveSnapshot s, std::vector<std::string_view> fired, bool online) {
    return Step{"", "", std::move(s), std::move(fired), online};
}

struct Situation {
    std::string name;
    std::vector<Step> steps;
};

// GoogleTest calls this to print a parameter in failure messages; it shows the situation's name
// instead of raw bytes.
void PrintTo(const Situation& situation, std::ostream* out) { *out << situation.name; }

class LiveMatchSituations : public ::testing::TestWithParam<Situation> {};

// Every step runs on one LiveMatch in order, so each step sees what the earlier ones left. INDEX
// names the failing step.
TEST_P(LiveMatchSituations, FireTheGamesEventsAndSwitchTheOnlineGame) {
    LiveMatch match;
    std::size_t index = 0;
    for (const Step& step : GetParam().steps) {
        const auto fired = step.state ? match.onSnapshot(*step.state) : match.onEvent(step.event, step.guid);
        EXPECT_EQ(fired, step.fired) << "step " << index;
        EXPECT_EQ(match.online(), step.online) << "step " << index;
        ++index;
    }
}

// Ann is on team 0 and Bo on team 1, with no goals and the default id.
const auto kAnn = player("Ann", 0);
const auto kBo = player("Bo", 1);

// Going online needs a non-empty match id, whether it comes from a snapshot or from MatchCreated.
// game-started fires on MatchInitialized, or for a match joined late when the clock first falls or
// a player already holds goals, and never twice. match-ended fires once. MatchDestroyed fires
// loading-screen and goes offline. Free play (empty id) and anything after ReplayCreated up to its
// MatchDestroyed never go online.
INSTANTIATE_TEST_SUITE_P(
    Feed, LiveMatchSituations,
    ::testing::Values(
        Situation{"full_match",
                  {event("ClockUpdatedSeconds", "", {}, false), state(snapshot("", {}), {}, false),
                   state(snapshot(kGuid, {}), {}, true),        // the new id comes before MatchCreated
                   event("ClockUpdatedSeconds", "", {}, true),  // the load's full-time reading: no play yet
                   event("MatchCreated", kGuid, {}, true), state(snapshot(kGuid, {kAnn, kBo}), {}, true),
                   event("MatchInitialized", kGuid, {"game-started"}, true), event("CountdownBegin", kGuid, {}, true),
                   event("RoundStarted", kGuid, {}, true), state(snapshot(kGuid, {kAnn, kBo}, 299), {}, true),
                   event("MatchEnded", kGuid, {"match-ended"}, true), event("PodiumStart", kGuid, {}, true),
                   event("MatchDestroyed", kGuid, {"loading-screen"}, false), event("PlayerLeft", "", {}, false)}},
        Situation{"joined_in_progress_fires_when_the_clock_runs",
                  {event("MatchCreated", kGuid, {}, true), state(snapshot(kGuid, {kAnn, kBo}, 200), {}, true),
                   state(snapshot(kGuid, {kAnn, kBo}, 199), {"game-started"}, true),
                   state(snapshot(kGuid, {kAnn, kBo}, 198), {}, true)}},
        Situation{"connected_late_with_a_count_fires_at_the_first_state",
                  {state(snapshot(kGuid, {player("Ann", 0, 2), kBo}, 120), {"game-started"}, true)}},
        Situation{
            "early_id_showing_play_then_MatchCreated_starts_once",
            {state(snapshot(kGuid, {player("Ann", 0, 2)}, 181), {"game-started"}, true),
             event("MatchCreated", kGuid, {}, true), state(snapshot(kGuid, {player("Ann", 0, 2)}, 180), {}, true)}},
        Situation{"lobby_that_never_starts",
                  {event("MatchCreated", kGuid, {}, true), event("PlayerJoined", kGuid, {}, true),
                   state(snapshot(kGuid, {kAnn}), {}, true), state(snapshot(kGuid, {kAnn}), {}, true),
                   event("PlayerLeft", kGuid, {}, true), event("MatchDestroyed", kGuid, {"loading-screen"}, false)}},
        Situation{"free_play_is_not_online",
                  {event("MatchCreated", "", {}, false), event("MatchInitialized", "", {"game-started"}, false),
                   state(snapshot("", {kAnn}, 0), {}, false), state(snapshot("", {kAnn}, 1), {}, false),
                   event("MatchDestroyed", "", {"loading-screen"}, false)}},
        Situation{
            "private_teardown_carries_the_next_id",
            {event("MatchCreated", kGuid, {}, true), event("MatchInitialized", kGuid, {"game-started"}, true),
             event("MatchEnded", kGuid, {"match-ended"}, true), state(snapshot(kNextGuid, {kAnn, kBo}), {}, true),
             event("MatchDestroyed", kNextGuid, {"loading-screen"}, false), event("MatchCreated", kNextGuid, {}, true),
             event("MatchInitialized", kNextGuid, {"game-started"}, true)}},
        Situation{
            "leaving_during_the_first_countdown",
            {event("MatchCreated", kGuid, {}, true), event("MatchInitialized", kGuid, {"game-started"}, true),
             event("CountdownBegin", kGuid, {}, true), event("MatchDestroyed", kGuid, {"loading-screen"}, false)}},
        Situation{
            "saved_replay_after_ReplayCreated",
            {event("ReplayCreated", "", {}, false), state(snapshot(kGuid, {player("Ann", 0, 3)}), {}, false),
             event("MatchInitialized", kGuid, {}, false), event("MatchEnded", kGuid, {}, false),
             event("MatchDestroyed", kGuid, {"loading-screen"}, false), state(snapshot(kGuid, {kAnn}), {}, true)}},
        Situation{"overtime_ends_in_one_tick",
                  {event("MatchCreated", kGuid, {}, true), event("MatchInitialized", kGuid, {"game-started"}, true),
                   state(snapshot(kGuid, {kAnn, kBo}, 0), {}, true), event("RoundStarted", kGuid, {}, true),
                   event("GoalScored", kGuid, {}, true), event("GoalReplayStart", kGuid, {}, true),
                   event("StatfeedEvent", kGuid, {}, true), event("GoalScored", kGuid, {}, true),
                   event("GoalReplayEnd", kGuid, {}, true), event("ClockUpdatedSeconds", kGuid, {}, true),
                   event("MatchEnded", kGuid, {"match-ended"}, true)}},
        Situation{
            "forfeit_with_time_left",
            {event("MatchCreated", kGuid, {}, true), event("MatchInitialized", kGuid, {"game-started"}, true),
             state(snapshot(kGuid, {kAnn, kBo}, 140), {}, true), event("MatchEnded", kGuid, {"match-ended"}, true),
             event("MatchDestroyed", kGuid, {"loading-screen"}, false)}},
        Situation{"leaver_replaced_by_a_bot",
                  {event("MatchCreated", kGuid, {}, true), event("MatchInitialized", kGuid, {"game-started"}, true),
                   state(snapshot(kGuid, {kAnn, kBo}, 200), {}, true), event("PlayerLeft", kGuid, {}, true),
                   state(snapshot(kGuid, {kAnn}, 199), {}, true), event("PlayerJoined", kGuid, {}, true),
                   state(snapshot(kGuid, {kAnn, player("Bo", 1, 0, "Unknown|0|0")}, 198), {}, true)}},
        Situation{"a_second_match_end_fires_nothing",
                  {event("MatchCreated", kGuid, {}, true), event("MatchEnded", kGuid, {"match-ended"}, true),
                   event("MatchEnded", kGuid, {}, true)}}),
    [](const auto& info) { return info.param.name; });

TEST(LiveMatch, TheOnlineGameHoldsTheLatestSnapshotsPlayersInTheFeedsOrder) {
    // applyTo is expected to copy the players in the snapshot's order, keeping the team-255
    // spectator in place. The next snapshot replaces the list, and MatchDestroyed leaves the match
    // offline and empty.
    LiveMatch live;
    live.onEvent("MatchCreated", kGuid);
    LivePlayer spectator = player("Cam", 255);
    live.onSnapshot(snapshot(kGuid, {kBo, spectator, player("Ann", 0, 1)}));
    core::Match match;
    live.applyTo(match);
    ASSERT_TRUE(match.online());
    ASSERT_EQ(match.players().size(), 3U);
    EXPECT_EQ(match.players()[0].name, "Bo");
    EXPECT_EQ(match.players()[1].team, 255);
    EXPECT_EQ(match.players()[2].goals, 1);

    // A leaver vanishes from the next snapshot, and so from the array.
    live.onSnapshot(snapshot(kGuid, {player("Ann", 0, 1)}));
    live.applyTo(match);
    ASSERT_EQ(match.players().size(), 1U);
    EXPECT_EQ(match.players()[0].name, "Ann");

    live.onEvent("MatchDestroyed", kGuid);
    live.applyTo(match);
    EXPECT_FALSE(match.online());
    EXPECT_TRUE(match.players().empty());
}

TEST(LiveMatch, APodiumLeaverIsGoneFromTheArrayAndTheLateCountsShow) {
    // After MatchEnded, snapshots still update the players: Bo, who left, disappears, and Ann's
    // goal count rises from 1 to 2.
    LiveMatch live;
    live.onEvent("MatchCreated", kGuid);
    live.onSnapshot(snapshot(kGuid, {player("Ann", 0, 1), player("Bo", 1, 0, "Steam|2|0")}));
    live.onEvent("MatchEnded", kGuid);
    // The podium: Bo has gone, Ann's last goal shows late.
    live.onSnapshot(snapshot(kGuid, {player("Ann", 0, 2)}));
    ASSERT_EQ(live.players().size(), 1U);
    EXPECT_EQ(live.players()[0].player.goals, 2);
}

TEST(LiveMatch, TheIdSeenBeforeMatchCreatedIsTheSameMatch) {
    // A snapshot seen before MatchCreated with the same id counts as the same match and keeps its
    // player. MatchCreated with another id clears the players and adopts that id.
    LiveMatch live;
    live.onSnapshot(snapshot(kGuid, {kAnn}));
    live.onEvent("MatchCreated", kGuid);
    EXPECT_EQ(live.players().size(), 1U);
    // Another id is another match.
    live.onEvent("MatchCreated", kNextGuid);
    EXPECT_TRUE(live.players().empty());
    EXPECT_EQ(live.matchGuid(), kNextGuid);
}

TEST(LiveMatch, TheArrayIsReplacedOnlyWhenItChanged) {
    LiveMatch live;
    live.onEvent("MatchCreated", kGuid);
    live.onSnapshot(snapshot(kGuid, {kAnn}));
    core::Match match;
    live.applyTo(match);
    // share() is compared by identity. A new clock alone (300 to 250) keeps the same shared array,
    // while Ann's goal changing from 0 to 1 replaces it.
    const auto held = match.share();
    live.onSnapshot(snapshot(kGuid, {kAnn}, 250));
    live.applyTo(match);
    EXPECT_EQ(match.share(), held);
    live.onSnapshot(snapshot(kGuid, {player("Ann", 0, 1)}, 250));
    live.applyTo(match);
    EXPECT_NE(match.share(), held);
}

TEST(LiveMatch, ALostConnectionGoesOfflineAndTheSameMatchCarriesOn) {
    // A lost connection goes offline and shows the clock as "-:--" but keeps started. A later
    // snapshot with the same id comes back online without a second game-started.
    LiveMatch live;
    live.onEvent("MatchCreated", kGuid);
    live.onEvent("MatchInitialized", kGuid);
    live.onSnapshot(snapshot(kGuid, {kAnn}, 200));
    live.onConnectionLost();
    EXPECT_FALSE(live.online());
    EXPECT_EQ(live.clock(), "-:--");
    // Seen again: no second game start.
    EXPECT_TRUE(live.onSnapshot(snapshot(kGuid, {player("Ann", 0, 1)}, 150)).empty());
    EXPECT_TRUE(live.online());
    EXPECT_TRUE(live.started());
}

// 252 s reads as 4 min 12 s, i.e. "4:12". Overtime gets a "+" prefix, seconds are zero-padded, and
// no time reads as "-:--".
TEST(LiveMatch, ClockReadsAsThePlayerSeesIt) {
    EXPECT_EQ(feed::clockText(252, false), "4:12");
    EXPECT_EQ(feed::clockText(35, true), "+0:35");
    EXPECT_EQ(feed::clockText(5, false), "0:05");
    EXPECT_EQ(feed::clockText(std::nullopt, false), "-:--");
}

}  // namespace
}  // namespace korvel::test
