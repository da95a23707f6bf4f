// A saved match as a scenario: the player array follows the stream, snapshots after each goal and at the end.
#include <gtest/gtest.h>

#include "host/scenario/match_scenario.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "tests/support/timeline_state.h"

namespace korvel::test {
namespace {

// Each step as a short text, to compare a scenario as a whole.
std::vector<std::string> shapeOf(const scenario::Scenario& scenario) {
    std::vector<std::string> shape;
    std::vector<core::Player> array;  // as the edits so far leave it
    for (const scenario::Step& step : scenario.steps) {
        std::string text;
        if (const auto* e = std::get_if<scenario::EventAction>(&*step.action)) text = "event " + e->event;
        if (const auto* f = std::get_if<scenario::FramesAction>(&*step.action))
            text = "frames " + std::to_string(f->count);
        if (const auto* p = std::get_if<scenario::PlayerEditsAction>(&*step.action)) {
            scenario::applyPlayerEdits(array, *p);
            text = "players";
            for (const core::Player& player : array) {
                text += " " + player.name + "/" + std::to_string(player.team) + "/" + std::to_string(player.goals);
            }
        }
        if (step.snapshot) text += " snapshot " + *step.snapshot;
        shape.push_back(text);
    }
    return shape;
}

TEST(MatchScenario, TheArrayFollowsTheStreamAndGoalsAndTheEndTakeSnapshots) {
    replay::MatchTimeline timeline;
    timeline.frameTimes.assign(10, 1.0F);
    timeline.players.resize(3);
    replay::PlayerChangeRecorder changes(timeline);
    changes.record(0, 0, timelineState("A", 0, 0));
    changes.record(0, 1, timelineState("B", 1, 0));
    changes.record(2, 2, timelineState("Watcher", -1, 0, false));  // never on a team: never in the array
    changes.record(4, 0, timelineState("A", 0, 1));
    changes.record(7, 1, timelineState("B", 1, 0, false));  // B leaves
    timeline.scoreChanges = {{4, 0, 1}};
    const scenario::Scenario scenario = scenario::matchScenario(timeline, "m.replay");

    ASSERT_EQ(scenario.settings.size(), 1U);
    EXPECT_EQ(scenario.settings[0].name, "kr_alwaysOn");
    const std::vector<std::string> expected{
        "event game-started",
        "players A/0/0 B/1/0",
        "frames 2",
        "frames 2",
        "players A/0/1 B/1/0",
        "frames 1 snapshot goal-1",
        "frames 2",
        "players A/0/1",
        "frames 3",
        "event match-ended snapshot end",
    };
    EXPECT_EQ(shapeOf(scenario), expected);
}

TEST(MatchScenario, EverySecondsAddsASnapshotAtTheFirstFrameOfEachStep) {
    replay::MatchTimeline timeline;
    for (int i = 0; i < 10; ++i) timeline.frameTimes.push_back(0.5F * static_cast<float>(i));  // 0 .. 4.5 s
    timeline.players.resize(1);
    replay::PlayerChangeRecorder(timeline).record(0, 0, timelineState("A", 0, 0));
    const std::vector<std::string> expected{
        "event game-started", "players A/0/0",
        "frames 4",           "frames 1 snapshot time-0002",
        "frames 3",           "frames 1 snapshot time-0004",
        "frames 1",           "event match-ended snapshot end",
    };
    EXPECT_EQ(shapeOf(scenario::matchScenario(timeline, "m.replay", 2.0)), expected);
}

// A frame far past the last one before it passes every step between at once: one snapshot, no walk.
TEST(MatchScenario, EverySecondsTakesOneSnapshotForAGapOfAnyLength) {
    replay::MatchTimeline timeline;
    timeline.frameTimes = {0.0F, 1.0F, 3.0e38F, 3.0e38F};
    timeline.players.resize(1);
    replay::PlayerChangeRecorder(timeline).record(0, 0, timelineState("A", 0, 0));
    const std::vector<std::string> expected{
        "event game-started",
        "players A/0/0",
        "frames 1",
        "frames 1 snapshot time-0001",
        "frames 1 snapshot time-0002",
        "frames 1",
        "event match-ended snapshot end",
    };
    EXPECT_EQ(shapeOf(scenario::matchScenario(timeline, "m.replay", 1.0)), expected);
}

// A change whose player index the timeline does not have is passed over, never read or written.
TEST(MatchScenario, AChangeNamingNoPlayerOfTheTimelineIsPassedOver) {
    replay::MatchTimeline timeline;
    timeline.frameTimes.assign(3, 1.0F);
    timeline.players.resize(1);
    timeline.names = {"A"};
    using Field = replay::PlayerField;
    timeline.playerChanges = {{0, 0, Field::Joined, 0},         {0, 0, Field::Name, 0},
                              {0, 0, Field::Team, 0},           {0, 0, Field::Present, 1},
                              {1, 1'000'000, Field::Joined, 0}, {1, 1'000'000, Field::Team, 1}};
    const std::vector<std::string> expected{
        "event game-started", "players A/0/0", "frames 1", "frames 2", "event match-ended snapshot end",
    };
    EXPECT_EQ(shapeOf(scenario::matchScenario(timeline, "m.replay")), expected);
}

// Two thousand players on the pitch, one goal each in turn: each step holds its one change (a few
// hundred bytes with the step), not the array again (2,000 rows a step, over 100 KB).
TEST(MatchScenario, AStepHoldsWhatChangedNotTheWholeArray) {
    if (!test::byteCountingAvailable()) GTEST_SKIP() << "bytes held are not counted in this build";
    constexpr std::uint32_t kPlayers = 2000;
    replay::MatchTimeline timeline;
    timeline.frameTimes.assign(kPlayers + 1, 1.0F);
    timeline.players.resize(kPlayers);
    replay::PlayerChangeRecorder changes(timeline);
    for (std::uint32_t p = 0; p < kPlayers; ++p) changes.record(0, p, timelineState("P" + std::to_string(p), 0, 0));
    for (std::uint32_t p = 0; p < kPlayers; ++p) changes.record(p + 1, p, timelineState("P" + std::to_string(p), 0, 1));
    const test::AllocationProbe probe;
    const scenario::Scenario scenario = scenario::matchScenario(timeline, "m.replay");
    const std::int64_t peak = probe.peakBytes();
    std::vector<core::Player> array;
    std::size_t edits = 0;
    for (const scenario::Step& step : scenario.steps) {
        if (const auto* p = std::get_if<scenario::PlayerEditsAction>(&*step.action)) {
            scenario::applyPlayerEdits(array, *p);
            edits += p->edits.size();
        }
    }
    EXPECT_EQ(edits, 2U * kPlayers);  // each joins, then scores
    ASSERT_EQ(array.size(), kPlayers);
    EXPECT_EQ(array.back().goals, 1);
    EXPECT_LE(peak, 1000 * static_cast<std::int64_t>(edits)) << peak << " bytes at most";
}

TEST(MatchScenario, ALicensedSampleReadsAsAScenarioNamedAfterItsFile) {
    const std::string path = (test::sourceDir() / "examples" / "replays" / "cb_1_EPIC_SAVE.replay").string();
    auto scenario = scenario::readMatchScenario(path);
    ASSERT_TRUE(scenario) << scenario.error();
    EXPECT_EQ(scenario->source, path);
    std::size_t snapshots = 0;
    for (const scenario::Step& step : scenario->steps) snapshots += step.snapshot ? 1 : 0;
    EXPECT_EQ(snapshots, 2U);  // its one goal and the end

    test::ScratchFolder scratch{"match-scenario"};
    const std::string bad = (scratch.path() / "bad.replay").string();
    EXPECT_FALSE(scenario::readMatchScenario(bad));
}

}  // namespace
}  // namespace korvel::test
