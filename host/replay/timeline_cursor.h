// The players of a match timeline as they stood at any frame, walked forward cheaply and back by starting over.
#pragma once

#include <cstdint>
#include <vector>

#include "host/replay/match_timeline.h"

namespace korvel::replay {

// On a team and still in the match: a player the game's scoreboard shows.
bool playing(const TimelinePlayerState& state);

class TimelineCursor {
public:
    explicit TimelineCursor(const MatchTimeline& timeline);  // the timeline outlives the cursor

    // The state at the end of FRAME (clamped to the last frame); forward moves apply only the
    // changes between, a move back replays the changes from the first frame.
    void moveTo(std::uint32_t frame);
    std::uint32_t frame() const { return frame_; }

    // The players that have joined by this frame, in the game's array order (spawn order), with
    // their state at this frame; those that left are kept with `present` false.
    std::vector<TimelinePlayerState> joinedPlayers() const;

    // The first frame whose time is at least SECONDS after the first frame's (the last frame past the end).
    std::uint32_t frameAt(double seconds) const;
    // Seconds from the first frame to FRAME.
    double secondsAt(std::uint32_t frame) const;
    std::uint32_t lastFrame() const;

private:
    void applyThrough(std::uint32_t frame);

    const MatchTimeline& timeline_;
    std::vector<TimelinePlayerState> states_;
    std::vector<bool> joined_;
    std::size_t nextChange_ = 0;
    std::uint32_t frame_ = 0;
};

}  // namespace korvel::replay
