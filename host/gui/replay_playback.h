// A saved match played at its own speed in the live window: the clock, pause, seeking, and the players at each moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/core/match.h"
#include "host/replay/match_timeline.h"
#include "host/replay/timeline_cursor.h"

namespace korvel::gui {

class ReplayPlayback {
public:
    explicit ReplayPlayback(replay::MatchTimeline timeline);
    ReplayPlayback(const ReplayPlayback&) = delete;
    ReplayPlayback& operator=(const ReplayPlayback&) = delete;

    // Runs the clock on by SECONDS unless paused; it stops at the last frame.
    void advance(double seconds);
    void togglePause() { paused_ = !paused_; }
    // Moves the clock by SECONDS (back when negative), within the recording.
    void seek(double seconds);

    bool paused() const { return paused_; }
    bool atEnd() const { return cursor_.frame() == cursor_.lastFrame(); }
    std::uint32_t frame() const { return cursor_.frame(); }
    double clock() const { return clock_; }  // seconds from the first frame

    // The players the game's array holds at this frame: on a team and still in the match, in array order.
    std::vector<core::Player> players() const;

    // "replay 0:12 / 0:18, frame 360", with " (paused)" while paused.
    std::string statusText() const;

private:
    void moveClock(double seconds);

    replay::MatchTimeline timeline_;
    replay::TimelineCursor cursor_;
    double clock_ = 0.0;
    double length_ = 0.0;
    bool paused_ = false;
};

}  // namespace korvel::gui
