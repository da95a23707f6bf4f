// How a saved match unfolded, from its network stream: frame times, players as they changed, team scores, clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/replay/person_id.h"

namespace korvel::replay {

// A player as the game held them at the end of some frame.
struct TimelinePlayerState {
    std::string name;        // UTF-8; empty until the stream names the player
    std::int32_t team = -1;  // the last team the player was on: 0 blue, 1 orange, -1 never on one
    std::int32_t goals = 0;
    std::int32_t assists = 0;
    std::int32_t saves = 0;
    std::int32_t shots = 0;
    std::int32_t score = 0;  // in-game points
    bool bot = false;
    bool present = false;  // still connected and on a team

    bool operator==(const TimelinePlayerState&) const = default;
};

// One player replication actor, from its spawn to its destruction.
struct TimelinePlayer {
    std::uint32_t actorId = 0;
    std::uint32_t joinFrame = 0;
    std::optional<std::uint32_t> closedFrame;  // the frame its actor was destroyed
    TimelinePlayerState last;                  // at the stream's end
    OnlineAccount account;                     // the actor's player id; unknown for bots and guests without one

    PersonId person() const { return personId(account, last.name, last.team); }
};

// One value of one player that changed at the end of a frame. A player's changes of one frame sit
// together, `Joined` first on the frame the player is first recorded; what did not change is not stored.
enum class PlayerField : std::uint8_t { Joined, Name, Team, Goals, Assists, Saves, Shots, Score, Bot, Present };

struct PlayerChange {
    std::uint32_t frame = 0;
    std::uint32_t player = 0;  // index into MatchTimeline::players
    PlayerField field = PlayerField::Joined;
    std::int32_t value = 0;  // the new value; for a name, its index into MatchTimeline::names
};

struct TeamScoreChange {
    std::uint32_t frame = 0;
    std::int32_t team = 0;
    std::int32_t score = 0;
};

struct ClockChange {
    std::uint32_t frame = 0;
    std::int32_t secondsRemaining = 0;
    bool overtime = false;
};

// Older games send 9999:00 remaining, once, for a match without a time limit: its clock counts up.
inline constexpr std::int32_t kNoTimeLimitSeconds = 9999 * 60;
constexpr bool countsUp(const ClockChange& clock) { return clock.secondsRemaining >= kNoTimeLimitSeconds; }

struct MatchTimeline {
    std::vector<float> frameTimes;            // seconds on the recording's clock, one per decoded frame
    std::vector<TimelinePlayer> players;      // in the order their actors were spawned
    std::vector<PlayerChange> playerChanges;  // in frame order
    std::vector<std::string> names;           // each name a player took, once per change to it
    std::vector<TeamScoreChange> scoreChanges;
    std::vector<ClockChange> clockChanges;
    std::array<std::int32_t, 2> finalScore{0, 0};
};

// Applies the changes of one player and frame that start at `index` to `state` (that player's
// state before them); returns the index after them.
std::size_t applyPlayerChanges(const MatchTimeline& timeline, std::size_t index, TimelinePlayerState& state);

// Records whole states as the changes from each player's previous one, which `players[player].last`
// keeps (the list grows to hold the player); the first record of a player is its joining.
class PlayerChangeRecorder {
public:
    explicit PlayerChangeRecorder(MatchTimeline& timeline) : timeline_(timeline) {}

    // Records nothing when `state` equals the player's previous one.
    void record(std::uint32_t frame, std::uint32_t player, const TimelinePlayerState& state);

private:
    MatchTimeline& timeline_;
    std::vector<bool> joined_;
};

}  // namespace korvel::replay
