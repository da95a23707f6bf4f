// A small match timeline written by hand: two players, one goal with an assist, a shot and a save.
#pragma once

#include "host/replay/match_timeline.h"

namespace korvel::test {

inline replay::MatchTimeline handMadeTimeline() {
    replay::MatchTimeline timeline;
    for (int frame = 0; frame <= 200; ++frame) timeline.frameTimes.push_back(10.0f + 0.1f * static_cast<float>(frame));
    timeline.players.push_back({1, 0, std::nullopt, {}, {}});
    timeline.players.push_back({2, 0, std::nullopt, {}, {}});
    replay::PlayerChangeRecorder recorder(timeline);
    replay::TimelinePlayerState blue{"Kestrel", 0, 0, 0, 0, 0, 0, false, true};
    replay::TimelinePlayerState orange{"Marlin {2}", 1, 0, 0, 0, 0, 0, false, true};
    recorder.record(0, 0, blue);
    recorder.record(0, 1, orange);
    blue.shots = 1;
    recorder.record(50, 0, blue);  // 5 s in
    orange.saves = 1;
    orange.score = 50;
    recorder.record(51, 1, orange);
    blue.shots = 2;
    blue.goals = 1;
    blue.score = 120;
    recorder.record(100, 0, blue);  // the goal, 10 s in
    timeline.scoreChanges.push_back({100, 0, 1});
    timeline.clockChanges.push_back({0, 300, false});
    timeline.clockChanges.push_back({10, 299, false});
    timeline.clockChanges.push_back({200, 280, false});
    timeline.finalScore = {1, 0};
    return timeline;
}

}  // namespace korvel::test
