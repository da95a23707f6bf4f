// Applies a timeline's clock, player and score changes in frame order up to the frame asked for.
#include "host/replay/timeline_cursor.h"

#include <algorithm>

#include "host/base/team.h"

namespace korvel::replay {

// A player counts as playing only while present and on a team that base::onPlayingTeam accepts, so
// one who left or sits on no playing team drops out of playingPlayers but stays in joinedPlayers.
bool playing(const TimelinePlayerState& state) { return state.present && base::onPlayingTeam(state.team); }

// The default callbacks do nothing, so an observer overrides only the changes it cares about.
void TimelineObserver::playerChanged(std::uint32_t, const TimelinePlayerState&, const TimelinePlayerState&, bool) {}
void TimelineObserver::scoreChanged(const TeamScoreChange&) {}

// One state and one joined flag per timeline player, indexed by a change's player number, which
// applyThrough checks against states_.size() before using it.
TimelineCursor::TimelineCursor(const MatchTimeline& timeline)
    : timeline_(timeline), states_(timeline.players.size()), joined_(timeline.players.size(), false) {}

std::uint32_t TimelineCursor::lastFrame() const {
    // An empty timeline also reports 0, so moveTo clamps every frame to 0 while reachable still
    // rejects every change.
    return timeline_.frameTimes.empty() ? 0 : static_cast<std::uint32_t>(timeline_.frameTimes.size() - 1);
}

// Returns to a new cursor's state but leaves changesApplied_ alone, so the replay after a move
// back is counted again.
void TimelineCursor::restart() {
    std::fill(states_.begin(), states_.end(), TimelinePlayerState{});
    std::fill(joined_.begin(), joined_.end(), false);
    score_ = {0, 0};
    clock_ = nullptr;
    overtimeStart_ = nullptr;
    nextPlayer_ = nextScore_ = nextClock_ = 0;
    frame_ = 0;
    started_ = false;
}

// Each change list has its own next index that only grows until restart, which is why moveTo
// restarts before any move back.
void TimelineCursor::applyThrough(std::uint32_t frame, TimelineObserver* observer) {
    frame_ = frame;  // an observer sees the frame it is told of
    started_ = true;
    // A list stops at its first change past FRAME or past the last frame time; because the index
    // never moves past such a change, it also holds back every entry after it.
    const auto due = [&](const auto& changes, std::size_t next) {
        return next < changes.size() && changes[next].frame <= frame && reachable(changes[next].frame);
    };
    for (; due(timeline_.clockChanges, nextClock_); ++nextClock_, ++changesApplied_) {
        const ClockChange& change = timeline_.clockChanges[nextClock_];
        // overtimeStart_ is set only when the clock enters overtime. For example, with a regular
        // clock at frame 10 and overtime clocks at frames 20 and 30, it points at frame 20's
        // change, and the next regular clock clears it.
        if (!change.overtime) {
            overtimeStart_ = nullptr;
        } else if (!clock_ || !clock_->overtime) {
            overtimeStart_ = &change;
        }
        clock_ = &change;
    }
    while (due(timeline_.playerChanges, nextPlayer_)) {
        const std::uint32_t player = timeline_.playerChanges[nextPlayer_].player;
        if (player >= states_.size()) {  // the decoder never makes one; a cursor never trusts it
            ++nextPlayer_;
            ++changesApplied_;
            continue;
        }
        // applyPlayerChanges applies one player's run of records into the state and returns the
        // index after it; the subtraction below counts that run, for example 8 - 5 = 3 records.
        const std::size_t first = nextPlayer_;
        // The observer gets the old state still held in states_ and a separate updated copy, and
        // `joins` is true only for the player's first run.
        if (observer) {
            TimelinePlayerState after = states_[player];
            nextPlayer_ = applyPlayerChanges(timeline_, nextPlayer_, after);
            observer->playerChanged(player, states_[player], after, !joined_[player]);
            states_[player] = std::move(after);
        } else {
            nextPlayer_ = applyPlayerChanges(timeline_, nextPlayer_, states_[player]);
        }
        changesApplied_ += nextPlayer_ - first;
        joined_[player] = true;
    }
    for (; due(timeline_.scoreChanges, nextScore_); ++nextScore_, ++changesApplied_) {
        const TeamScoreChange& change = timeline_.scoreChanges[nextScore_];
        // Changes for teams base::onPlayingTeam rejects are passed over: they are counted, but not
        // shown to the observer or stored.
        if (!base::onPlayingTeam(change.team)) continue;
        if (observer) observer->scoreChanged(change);
        score_[static_cast<std::size_t>(change.team)] = change.score;
    }
}

void TimelineCursor::moveTo(std::uint32_t frame, TimelineObserver* observer) {
    frame = std::min(frame, lastFrame());
    // The cursor restarts only when moving back. Moving to the current frame applies nothing new,
    // and the first move on a new cursor never restarts.
    if (started_ && frame < frame_) restart();
    applyThrough(frame, observer);
}

// Looks only at the next unapplied player and score change, not the clock; the result is empty
// when both lists are used up or the next one is unreachable.
std::optional<std::uint32_t> TimelineCursor::nextChangeFrame() const {
    std::optional<std::uint32_t> next;
    const auto consider = [&](const auto& changes, std::size_t index) {
        if (index >= changes.size() || !reachable(changes[index].frame)) return;
        if (!next || changes[index].frame < *next) next = changes[index].frame;
    };
    consider(timeline_.playerChanges, nextPlayer_);
    consider(timeline_.scoreChanges, nextScore_);
    return next;
}

std::vector<TimelinePlayerState> TimelineCursor::joinedPlayers() const {
    std::vector<TimelinePlayerState> players;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (joined_[i]) players.push_back(states_[i]);
    }
    return players;
}

std::vector<TimelinePlayerState> TimelineCursor::playingPlayers() const {
    std::vector<TimelinePlayerState> players;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (joined_[i] && playing(states_[i])) players.push_back(states_[i]);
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
    // Negative seconds count as 0, so they map to frame 0, and the comparison is done in double so
    // the target is not rounded to float. With times 100.0, 100.5 and 101.0, 0.3 seconds gives a
    // target of 100.3, which lands on frame 1, while 5 seconds runs past the end and gives frame
    // 2.
    const double target = static_cast<double>(times.front()) + std::max(seconds, 0.0);
    // Frame times only grow in a recording; a stream where they do not still lands on some frame.
    const auto found = std::lower_bound(times.begin(), times.end(), target,
                                        [](float time, double wanted) { return static_cast<double>(time) < wanted; });
    if (found == times.end()) return lastFrame();
    return static_cast<std::uint32_t>(found - times.begin());
}

}  // namespace korvel::replay
