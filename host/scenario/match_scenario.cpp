// Turns the timeline's changes into scenario steps: frames up to each change, then how the array changed.
#include "host/scenario/match_scenario.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "host/base/clock_text.h"
#include "host/base/path_text.h"
#include "host/base/terminal_text.h"
#include "host/core/game_events.h"
#include "host/replay/match_file.h"
#include "host/replay/timeline_cursor.h"

namespace korvel::scenario {
namespace {

EventAction event(std::string_view alias) {
    return EventAction{std::string(alias), std::string(*core::resolveGameEvent(alias))};
}

core::Player gamePlayer(const replay::TimelinePlayerState& state) {
    return core::Player{state.name, static_cast<std::uint8_t>(state.team), state.goals, state.assists, state.saves,
                        state.shots};
}

bool sameRow(const core::Player& a, const core::Player& b) {
    return a.name == b.name && a.team == b.team && a.goals == b.goals && a.assists == b.assists && a.saves == b.saves &&
           a.shots == b.shots;
}

// The game's array as edits: who of the players changed in a frame joins, changes or leaves it.
class ArrayEdits {
public:
    void note(std::uint32_t player) { changed_.push_back(player); }

    // The edits that bring the array to the cursor's players, for those noted since the last call.
    PlayerEditsAction take(const replay::TimelineCursor& cursor) {
        PlayerEditsAction action;
        std::sort(changed_.begin(), changed_.end());
        changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
        for (const std::uint32_t player : changed_) {
            const replay::TimelinePlayerState& state = cursor.player(player);
            const auto at = std::lower_bound(shown_.begin(), shown_.end(), player);
            const std::size_t position = static_cast<std::size_t>(at - shown_.begin());
            const bool wasShown = at != shown_.end() && *at == player;
            if (!replay::playing(state)) {
                if (!wasShown) continue;
                action.edits.push_back({PlayerEdit::Kind::Erase, position, {}});
                shown_.erase(at);
                rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(position));
                continue;
            }
            core::Player row = gamePlayer(state);
            if (wasShown) {
                if (sameRow(rows_[position], row)) continue;
                rows_[position] = row;
                action.edits.push_back({PlayerEdit::Kind::Replace, position, std::move(row)});
            } else {
                shown_.insert(at, player);
                rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(position), row);
                action.edits.push_back({PlayerEdit::Kind::Insert, position, std::move(row)});
            }
        }
        changed_.clear();
        return action;
    }

private:
    std::vector<std::uint32_t> changed_;
    std::vector<std::uint32_t> shown_;  // the timeline's players in the array, in its order (spawn order)
    std::vector<core::Player> rows_;    // as the array holds them
};

// Whether a change of the frame raises a team's score (a goal),
// and which players changed.
class GoalWatch : public replay::TimelineObserver {
public:
    GoalWatch(const replay::TimelineCursor& cursor, ArrayEdits& edits) : cursor_(cursor), edits_(edits) {}
    void scoreChanged(const replay::TeamScoreChange& change) override {
        scored = scored || change.score > cursor_.score()[static_cast<std::size_t>(change.team)];
    }
    void playerChanged(std::uint32_t player, const replay::TimelinePlayerState&, const replay::TimelinePlayerState&,
                       bool) override {
        edits_.note(player);
    }
    bool scored = false;

private:
    const replay::TimelineCursor& cursor_;
    ArrayEdits& edits_;
};

// The first frame at or after each step of `every` seconds; a time-SSSS snapshot name for each.
std::vector<std::pair<std::uint32_t, std::string>> everyFrames(const replay::MatchTimeline& timeline,
                                                               std::optional<double> every) {
    std::vector<std::pair<std::uint32_t, std::string>> frames;
    if (!every || !(*every > 0) || timeline.frameTimes.empty()) return frames;
    const double start = timeline.frameTimes.front();
    double mark = *every;  // seconds from the start of the next snapshot
    for (std::uint32_t frame = 0; frame < timeline.frameTimes.size(); ++frame) {
        const double elapsed = timeline.frameTimes[frame] - start;
        if (!(elapsed >= mark)) continue;
        std::string digits = std::to_string(base::wholeSeconds(mark));
        if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
        frames.emplace_back(frame, "time-" + digits);
        // Every mark this frame's time passed, at once: a gap of any length is one snapshot. Past the
        // precision of a double no later mark can be told apart.
        mark = (std::floor(elapsed / *every) + 1.0) * *every;
        if (!(mark > elapsed)) mark = std::numeric_limits<double>::infinity();
    }
    return frames;
}

}  // namespace

Scenario matchScenario(const replay::MatchTimeline& timeline, std::string source, std::optional<double> everySeconds) {
    Scenario scenario;
    scenario.source = std::move(source);
    scenario.settings.push_back({"kr_alwaysOn", "1"});
    scenario.online = true;
    const auto add = [&](std::optional<StepAction> action, std::optional<std::string> snapshot = std::nullopt) {
        scenario.steps.push_back(Step{scenario.steps.size(), std::move(action), std::move(snapshot)});
    };
    add(event("game-started"));

    replay::TimelineCursor cursor(timeline);
    ArrayEdits array;
    int goals = 0;
    std::uint32_t at = 0;  // frames run so far
    const auto every = everyFrames(timeline, everySeconds);
    std::size_t nextEvery = 0;
    for (;;) {
        const std::optional<std::uint32_t> change = cursor.nextChangeFrame();
        if (!change && nextEvery >= every.size()) break;
        const std::uint32_t frame = std::min(
            change.value_or(UINT32_MAX), nextEvery < every.size() ? std::max(every[nextEvery].first, at) : UINT32_MAX);
        if (frame > at) add(FramesAction{static_cast<int>(frame - at)});
        at = frame;
        GoalWatch goal(cursor, array);
        cursor.moveTo(frame, &goal);
        const bool scored = goal.scored;
        PlayerEditsAction edits = array.take(cursor);
        if (!edits.edits.empty()) add(std::move(edits));
        std::optional<std::string> timed;
        for (; nextEvery < every.size() && every[nextEvery].first <= frame; ++nextEvery)
            timed = every[nextEvery].second;
        // One frame drawn with the goal counted, as the game shows it; a timed snapshot on the same
        // frame is that picture.
        if (scored || timed) {
            add(FramesAction{1}, scored ? "goal-" + std::to_string(++goals) : *timed);
            ++at;
        }
    }
    const std::uint32_t last = timeline.frameTimes.empty() ? 0 : static_cast<std::uint32_t>(timeline.frameTimes.size());
    if (last > at) add(FramesAction{static_cast<int>(last - at)});
    add(event("match-ended"), std::string("end"));
    return scenario;
}

Result<Scenario> readMatchScenario(const std::string& path, std::optional<double> everySeconds) {
    const replay::MatchFile match = replay::readMatchFile(base::pathFromUtf8(path));
    if (!match.header.readable()) return Error{match.header.error};
    if (!match.stream.complete) return Error{base::terminalText(match.stream.error, false)};
    return matchScenario(match.stream.timeline, path, everySeconds);
}

}  // namespace korvel::scenario
