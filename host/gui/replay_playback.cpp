// The playback clock mapped onto the timeline's frames, and the decoded players as the host's array.
#include "host/gui/replay_playback.h"

#include <algorithm>
#include <cmath>

#include "host/base/clock_text.h"

namespace korvel::gui {

// cursor_ is built from timeline_, which is declared first and so already holds the moved-in
// timeline. length_ is the time of the last frame.
ReplayPlayback::ReplayPlayback(replay::MatchTimeline timeline) : timeline_(std::move(timeline)), cursor_(timeline_) {
    cursor_.moveTo(0);
    length_ = cursor_.secondsAt(cursor_.lastFrame());
}

void ReplayPlayback::moveClock(double seconds) {
    // The clock is held to [0, length_]. At the end the cursor goes straight to lastFrame, so
    // atEnd() turns true even if frameAt would not land exactly there.
    clock_ = std::clamp(seconds, 0.0, length_);
    cursor_.moveTo(clock_ >= length_ ? cursor_.lastFrame() : cursor_.frameAt(clock_));
}

void ReplayPlayback::advance(double seconds) {
    // The negated test also drops NaN, zero and negative steps.
    if (paused_ || !(seconds > 0.0)) return;
    moveClock(clock_ + seconds);
}

void ReplayPlayback::seek(double seconds) {
    // Seeking still works while paused, and it moves relative to the current clock; non-finite
    // offsets are ignored.
    if (!std::isfinite(seconds)) return;
    moveClock(clock_ + seconds);
}

std::vector<core::Player> ReplayPlayback::players() const {
    std::vector<core::Player> players;
    for (const replay::TimelinePlayerState& state : cursor_.playingPlayers()) {
        players.push_back(core::Player{state.name, static_cast<std::uint8_t>(state.team), state.goals, state.assists,
                                       state.saves, state.shots});
    }
    return players;
}

std::string ReplayPlayback::statusText() const {
    return "replay " + base::minutesSecondsText(clock_) + " / " + base::minutesSecondsText(length_) + ", frame " +
           std::to_string(cursor_.frame()) + (paused_ ? " (paused)" : "");
}

}  // namespace korvel::gui
