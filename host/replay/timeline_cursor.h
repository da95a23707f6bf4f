// A match timeline as it stood at any frame (players, team scores, clock), walked forward once and back by starting over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/replay/match_timeline.h"

namespace korvel::replay {

// On a team and still in the match: a player the game's scoreboard shows.
bool playing(const TimelinePlayerState& state);

// Told of each change as the cursor applies it (a player's changes of one frame at once), before the
// cursor's state takes it in.
class TimelineObserver {
public:
    virtual ~TimelineObserver() = default;
    // PLAYER (an index into the timeline's players) goes from BEFORE to AFTER in this frame; `joins`
    // on the player's first changes.
    virtual void playerChanged(std::uint32_t player, const TimelinePlayerState& before,
                               const TimelinePlayerState& after, bool joins);
    virtual void scoreChanged(const TeamScoreChange& change);
};

class TimelineCursor {
public:
    explicit TimelineCursor(const MatchTimeline& timeline);  // the timeline outlives the cursor

    const MatchTimeline& timeline() const { return timeline_; }

    // The state at the end of FRAME (clamped to the last frame). A new cursor stands before the first
    // frame, with nothing applied. Forward moves apply only the changes between, a move back replays
    // the changes from the first frame; within a frame the clock comes first, then the players, then
    // the scores. Changes the timeline's frames do not reach, or naming a player or team it does
    // not have, are passed over.
    void moveTo(std::uint32_t frame, TimelineObserver* observer = nullptr);
    bool started() const { return started_; }
    std::uint32_t frame() const { return frame_; }  // 0 before the first frame

    // The next frame after this one (from the first, before it) where a player or a team score
    // changes; none past the last.
    std::optional<std::uint32_t> nextChangeFrame() const;

    // The players that have joined by this frame, in the game's array order (spawn order), with
    // their state at this frame; those that left are kept with `present` false.
    std::vector<TimelinePlayerState> joinedPlayers() const;
    // Of those, the ones `playing`: the game's player array.
    std::vector<TimelinePlayerState> playingPlayers() const;
    bool joined(std::size_t player) const { return player < joined_.size() && joined_[player]; }
    // PLAYER indexes the timeline's players.
    const TimelinePlayerState& player(std::size_t player) const { return states_.at(player); }

    const std::array<std::int32_t, 2>& score() const { return score_; }  // blue, orange
    // The last clock the stream sent by this frame; null before the first.
    const ClockChange* clock() const { return clock_; }
    // While in overtime, the clock change that began it.
    const ClockChange* overtimeStart() const { return overtimeStart_; }

    // The first frame whose time is at least SECONDS after the first frame's (the last frame past the end).
    std::uint32_t frameAt(double seconds) const;
    // Seconds from the first frame to FRAME.
    double secondsAt(std::uint32_t frame) const;
    std::uint32_t lastFrame() const;

    // Change records applied since the cursor was made, replays after a move back counted again:
    // the cursor's whole work, one per record for a walk from start to end.
    std::size_t changesApplied() const { return changesApplied_; }

private:
    void restart();
    void applyThrough(std::uint32_t frame, TimelineObserver* observer);
    // The frame the timeline's frames reach: changes past it are never applied.
    bool reachable(std::uint32_t frame) const { return frame < timeline_.frameTimes.size(); }

    const MatchTimeline& timeline_;
    std::vector<TimelinePlayerState> states_;
    std::vector<bool> joined_;
    std::array<std::int32_t, 2> score_{0, 0};
    const ClockChange* clock_ = nullptr;
    const ClockChange* overtimeStart_ = nullptr;
    std::size_t nextPlayer_ = 0;
    std::size_t nextScore_ = 0;
    std::size_t nextClock_ = 0;
    std::uint32_t frame_ = 0;
    bool started_ = false;
    std::size_t changesApplied_ = 0;
};

}  // namespace korvel::replay
