// Applies a timeline's player changes in frame order up to the frame asked for.
#include "host/replay/timeline_cursor.h"

#include <algorithm>

#include "host/base/team.h"

namespace korvel::replay {

bool playing(const TimelinePlayerState& state) { return state.present && base::onPlayingTeam(state.team); }

TimelineCursor::TimelineCursor(const MatchTimeline& timeline)
    : timeline_(timeline), states_(timeline.players.size()), joined_(timeline.players.size(), false) {
    applyThrough(0);
}

std::uint32_t TimelineCursor::lastFrame() const {
    return timeline_.frameTimes.empty() ? 0 : static_cast<std::uint32_t>(timeline_.frameTimes.size() - 1);
}

void TimelineCursor::applyThrough(std::uint32_t frame) {
    const auto& changes = timeline_.playerChanges;
    while (nextChange_ < changes.size() && changes[nextChange_].frame <= frame) {
        const std::uint32_t player = changes[nextChange_].player;
        if (player >= states_.size()) {  // the decoder never makes one; a cursor never trusts it
            ++nextChange_;
            continue;
        }
        nextChange_ = applyPlayerChanges(timeline_, nextChange_, states_[player]);
        joined_[player] = true;
    }
    frame_ = frame;
}

void TimelineCursor::moveTo(std::uint32_t frame) {
    frame = std::min(frame, lastFrame());
    if (frame < frame_) {
        std::fill(states_.begin(), states_.end(), TimelinePlayerState{});
        std::fill(joined_.begin(), joined_.end(), false);
        nextChange_ = 0;
    }
    applyThrough(frame);
}

std::vector<TimelinePlayerState> TimelineCursor::joinedPlayers() const {
    std::vector<TimelinePlayerState> players;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (joined_[i]) players.push_back(states_[i]);
    }
    return players;
}

double TimelineCursor::secondsAt(std::uint32_t frame) const {
    if (timeline_.frameTimes.empty()) return 0.0;
    frame = std::min(frame, lastFrame());
    return static_cast<double>(timeline_.frameTimes[frame]) - static_cast<double>(timeline_.frameTimes.front());
}

std::uint32_t TimelineCursor::frameAt(double seconds) const {
    const auto& times = timeline_.frameTimes;
    if (times.empty()) return 0;
    const double target = static_cast<double>(times.front()) + std::max(seconds, 0.0);
    // Frame times only grow in a recording; a stream where they do not still lands on some frame.
    const auto found = std::lower_bound(times.begin(), times.end(), target,
                                        [](float time, double wanted) { return static_cast<double>(time) < wanted; });
    if (found == times.end()) return lastFrame();
    return static_cast<std::uint32_t>(found - times.begin());
}

}  // namespace korvel::replay
