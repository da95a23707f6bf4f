// Turns the timeline's changes into scenario steps: frames up to each change, the array as it then stands.
#include "host/scenario/match_scenario.h"

#include <algorithm>
#include <array>

#include "host/core/game_events.h"
#include "host/core/terminal_text.h"
#include "host/replay/match_file.h"

namespace korvel::host {
namespace {

EventAction event(std::string_view alias) {
    return EventAction{std::string(alias), std::string(*resolveGameEvent(alias))};
}

std::vector<Player> playingPlayers(const std::vector<replay::TimelinePlayerState>& states, const std::vector<bool>& joined) {
    std::vector<Player> players;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const replay::TimelinePlayerState& state = states[i];
        if (!joined[i] || !state.present || (state.team != 0 && state.team != 1)) continue;
        players.push_back(Player{state.name, static_cast<std::uint8_t>(state.team), state.goals, state.assists,
                                 state.saves, state.shots});
    }
    return players;
}

}  // namespace

Scenario matchScenario(const replay::MatchTimeline& timeline, std::string source) {
    Scenario scenario;
    scenario.source = std::move(source);
    scenario.settings.push_back({"kr_alwaysOn", "1"});
    scenario.online = true;
    const auto add = [&](std::optional<StepAction> action, std::optional<std::string> snapshot = std::nullopt) {
        scenario.steps.push_back(Step{scenario.steps.size(), std::move(action), std::move(snapshot)});
    };
    add(event("game-started"));

    std::vector<replay::TimelinePlayerState> states(timeline.players.size());
    std::vector<bool> joined(timeline.players.size(), false);
    std::array<std::int32_t, 2> score{0, 0};
    std::vector<Player> shown;
    int goals = 0;
    std::uint32_t at = 0;  // frames run so far
    std::size_t nextPlayer = 0;
    std::size_t nextScore = 0;
    while (nextPlayer < timeline.playerChanges.size() || nextScore < timeline.scoreChanges.size()) {
        const std::uint32_t frame = std::min(
            nextPlayer < timeline.playerChanges.size() ? timeline.playerChanges[nextPlayer].frame : UINT32_MAX,
            nextScore < timeline.scoreChanges.size() ? timeline.scoreChanges[nextScore].frame : UINT32_MAX);
        if (frame > at) add(FramesAction{static_cast<int>(frame - at)});
        at = frame;
        for (; nextPlayer < timeline.playerChanges.size() && timeline.playerChanges[nextPlayer].frame == frame; ++nextPlayer) {
            const replay::PlayerChange& change = timeline.playerChanges[nextPlayer];
            states[change.player] = change.state;
            joined[change.player] = true;
        }
        bool scored = false;
        for (; nextScore < timeline.scoreChanges.size() && timeline.scoreChanges[nextScore].frame == frame; ++nextScore) {
            const replay::TeamScoreChange& change = timeline.scoreChanges[nextScore];
            scored = scored || change.score > score[static_cast<std::size_t>(change.team)];
            score[static_cast<std::size_t>(change.team)] = change.score;
        }
        std::vector<Player> players = playingPlayers(states, joined);
        const bool changed = players.size() != shown.size() ||
                             !std::equal(players.begin(), players.end(), shown.begin(), [](const Player& a, const Player& b) {
                                 return a.name == b.name && a.team == b.team && a.goals == b.goals &&
                                        a.assists == b.assists && a.saves == b.saves && a.shots == b.shots;
                             });
        if (changed) {
            shown = players;
            add(PlayersAction{std::move(players)});
        }
        // One frame drawn with the goal counted, as the game shows it.
        if (scored) add(FramesAction{1}, "goal-" + std::to_string(++goals));
        if (scored) ++at;
    }
    const std::uint32_t last = timeline.frameTimes.empty() ? 0 : static_cast<std::uint32_t>(timeline.frameTimes.size());
    if (last > at) add(FramesAction{static_cast<int>(last - at)});
    add(event("match-ended"), std::string("end"));
    return scenario;
}

Result<Scenario> readMatchScenario(const std::string& path) {
    const replay::MatchFile match = replay::readMatchFile(path);
    if (!match.header.readable()) return Error{match.header.error};
    if (!match.stream.complete) return Error{terminalText(match.stream.error, false)};
    return matchScenario(match.stream.timeline, path);
}

}  // namespace korvel::host
