// A saved match's playback clock: pausing, seeking both ways within the recording, and the players at each moment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/gui/replay_playback.h"
#include "tests/support/timeline_state.h"

namespace {

using korvel::core::Player;
using korvel::gui::ReplayPlayback;
using korvel::replay::MatchTimeline;
using korvel::replay::PlayerChangeRecorder;

// 41 frames half a second apart from 100 s on the recording's clock (20 s long). Ann (blue) is there
// from the start and scores at frame 20 (10 s); Bo (orange) joins at frame 4 (2 s) and leaves at
// frame 30 (15 s); Cy joins at frame 6 but is never on a team.
MatchTimeline twoPlayerMatch() {
    MatchTimeline timeline;
    for (int frame = 0; frame <= 40; ++frame) timeline.frameTimes.push_back(100.0F + 0.5F * static_cast<float>(frame));
    timeline.players.resize(3);
    PlayerChangeRecorder changes(timeline);
    changes.record(0, 0, korvel::test::timelineState("Ann", 0, 0, true));
    changes.record(4, 1, korvel::test::timelineState("Bo", 1, 0, true));
    changes.record(6, 2, korvel::test::timelineState("Cy", -1, 0, false));
    changes.record(20, 0, korvel::test::timelineState("Ann", 0, 1, true));
    changes.record(30, 1, korvel::test::timelineState("Bo", 1, 0, false));
    return timeline;
}

// "name team goals" for each player the game's array holds.
std::vector<std::string> shown(const ReplayPlayback& playback) {
    std::vector<std::string> lines;
    for (const Player& player : playback.players()) {
        lines.push_back(player.name + " " + std::to_string(player.team) + " " + std::to_string(player.goals));
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(ReplayPlayback, ThePlayersAreThoseOnATeamAtTheClocksFrameInArrayOrder) {
    ReplayPlayback playback(twoPlayerMatch());
    EXPECT_EQ(playback.frame(), 0U);
    EXPECT_EQ(shown(playback), (Lines{"Ann 0 0"}));
    playback.advance(5.0);
    EXPECT_EQ(playback.frame(), 10U);
    EXPECT_EQ(shown(playback), (Lines{"Ann 0 0", "Bo 1 0"}));
    playback.advance(5.0);  // the goal's frame
    EXPECT_EQ(playback.frame(), 20U);
    EXPECT_EQ(shown(playback), (Lines{"Ann 0 1", "Bo 1 0"}));
    playback.advance(5.25);  // between frames: the next one
    EXPECT_EQ(playback.frame(), 31U);
    EXPECT_EQ(shown(playback), (Lines{"Ann 0 1"}));
}

TEST(ReplayPlayback, SeekingBackReplaysTheMatchFromItsStart) {
    ReplayPlayback playback(twoPlayerMatch());
    playback.seek(15.0);
    EXPECT_EQ(playback.frame(), 30U);
    EXPECT_EQ(shown(playback), (Lines{"Ann 0 1"}));
    playback.seek(-10.0);
    EXPECT_EQ(playback.frame(), 10U);
    EXPECT_EQ(shown(playback), (Lines{"Ann 0 0", "Bo 1 0"}));
}

TEST(ReplayPlayback, SeeksStopAtEitherEndAndTheClockStopsAtTheLastFrame) {
    ReplayPlayback playback(twoPlayerMatch());
    playback.seek(-10.0);
    EXPECT_DOUBLE_EQ(playback.clock(), 0.0);
    EXPECT_EQ(playback.frame(), 0U);
    playback.seek(100.0);
    EXPECT_DOUBLE_EQ(playback.clock(), 20.0);
    EXPECT_EQ(playback.frame(), 40U);
    EXPECT_TRUE(playback.atEnd());
    playback.advance(1.0);
    EXPECT_DOUBLE_EQ(playback.clock(), 20.0);
    playback.seek(-10.0);
    EXPECT_EQ(playback.frame(), 20U);
    EXPECT_FALSE(playback.atEnd());
}

TEST(ReplayPlayback, PausedTheClockStandsButSeeksStillMove) {
    ReplayPlayback playback(twoPlayerMatch());
    playback.advance(5.0);
    playback.togglePause();
    playback.advance(3.0);
    EXPECT_DOUBLE_EQ(playback.clock(), 5.0);
    EXPECT_EQ(playback.statusText(), "replay 0:05 / 0:20, frame 10 (paused)");
    playback.seek(10.0);
    EXPECT_EQ(playback.statusText(), "replay 0:15 / 0:20, frame 30 (paused)");
    playback.togglePause();
    playback.advance(1.0);
    EXPECT_EQ(playback.statusText(), "replay 0:16 / 0:20, frame 32");
}

TEST(ReplayPlayback, AMatchWithoutFramesHoldsNobody) {
    ReplayPlayback playback(MatchTimeline{});
    playback.advance(1.0);
    playback.seek(-10.0);
    EXPECT_TRUE(playback.atEnd());
    EXPECT_TRUE(playback.players().empty());
    EXPECT_EQ(playback.statusText(), "replay 0:00 / 0:00, frame 0");
}

}  // namespace
