// A player's changes stored field by field: a name only when it changes, counts as the values they became.
#include "host/replay/match_timeline.h"

namespace korvel::replay {
namespace {

// Appends in call order, so the changes record makes for one player at one frame stay next to each
// other.
void add(MatchTimeline& timeline, std::uint32_t frame, std::uint32_t player, PlayerField field, std::int32_t value) {
    timeline.playerChanges.push_back(PlayerChange{frame, player, field, value});
}

}  // namespace

// Applies the run of consecutive changes for one frame and one player that starts at `index`, and
// returns the index just past it; an index at or past the end comes back unchanged. `index` must
// start a run, and `state` must be that player's state.
std::size_t applyPlayerChanges(const MatchTimeline& timeline, std::size_t index, TimelinePlayerState& state) {
    const auto& changes = timeline.playerChanges;
    if (index >= changes.size()) return index;
    const std::uint32_t frame = changes[index].frame;
    const std::uint32_t player = changes[index].player;
    for (; index < changes.size() && changes[index].frame == frame && changes[index].player == player; ++index) {
        const PlayerChange& change = changes[index];
        switch (change.field) {
            // Resets every field, so the fields that follow in the same run build the state from
            // defaults.
            case PlayerField::Joined: state = TimelinePlayerState{}; break;
            case PlayerField::Name:
                // The decoder never makes a bad index; a reader never trusts one.
                if (change.value >= 0 && static_cast<std::size_t>(change.value) < timeline.names.size())
                    state.name = timeline.names[static_cast<std::size_t>(change.value)];
                break;
            case PlayerField::Team: state.team = change.value; break;
            case PlayerField::Goals: state.goals = change.value; break;
            case PlayerField::Assists: state.assists = change.value; break;
            case PlayerField::Saves: state.saves = change.value; break;
            case PlayerField::Shots: state.shots = change.value; break;
            case PlayerField::Score: state.score = change.value; break;
            case PlayerField::Bot: state.bot = change.value != 0; break;
            case PlayerField::Present: state.present = change.value != 0; break;
        }
    }
    return index;
}

// Grows `players` and `joined_` as player indexes arrive. A player's first record emits Joined and
// compares against a default state, so each field that differs from it is recorded. After that, an
// identical state records nothing.
void PlayerChangeRecorder::record(std::uint32_t frame, std::uint32_t player, const TimelinePlayerState& state) {
    if (player >= timeline_.players.size()) timeline_.players.resize(std::size_t{player} + 1);
    if (player >= joined_.size()) joined_.resize(std::size_t{player} + 1, false);
    TimelinePlayerState& previous = timeline_.players[player].last;
    if (!joined_[player]) {
        previous = TimelinePlayerState{};
        add(timeline_, frame, player, PlayerField::Joined, 0);
        joined_[player] = true;
    } else if (previous == state) {
        return;
    }
    if (state.name != previous.name) {
        // The index is taken before the push on the next line, so it points at the name just
        // stored.
        add(timeline_, frame, player, PlayerField::Name, static_cast<std::int32_t>(timeline_.names.size()));
        timeline_.names.push_back(state.name);
    }
    // Team through Present compared as integers; the bools become 0 or 1.
    const struct {
        PlayerField field;
        std::int32_t was, now;
    } values[] = {{PlayerField::Team, previous.team, state.team},
                  {PlayerField::Goals, previous.goals, state.goals},
                  {PlayerField::Assists, previous.assists, state.assists},
                  {PlayerField::Saves, previous.saves, state.saves},
                  {PlayerField::Shots, previous.shots, state.shots},
                  {PlayerField::Score, previous.score, state.score},
                  {PlayerField::Bot, previous.bot, state.bot},
                  {PlayerField::Present, previous.present, state.present}};
    for (const auto& value : values) {
        if (value.was != value.now) add(timeline_, frame, player, value.field, value.now);
    }
    // Becomes the baseline the next record for this player compares against.
    previous = state;
}

}  // namespace korvel::replay
