// The feed's messages as the host uses them: the event after legacy names are mapped, when it arrived,
// and the payload, with the snapshot and the events a host acts on decoded into types.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvel::feed {

using FeedClock = std::chrono::steady_clock;

// The events the note lists; `other` is any name it does not (kept, counted, never an error).
enum class FeedEvent {
    updateState,
    matchCreated,
    matchInitialized,
    matchEnded,
    matchDestroyed,
    matchPaused,
    matchUnpaused,
    countdownBegin,
    roundStarted,
    goalScored,
    goalReplayStart,
    goalReplayWillEnd,
    goalReplayEnd,
    podiumStart,
    clockUpdatedSeconds,
    statfeedEvent,
    ballHit,
    crossbarHit,
    boostPickup,
    playerJoined,
    playerLeft,
    replayCreated,
    other,
};

// A player named by an event (no PrimaryId: only UpdateState carries one).
struct PlayerRef {
    std::string name;
    std::int64_t shortcut = 0;
    std::int64_t team = 0;  // 0 blue, 1 orange, 255 not yet placed
    bool operator==(const PlayerRef&) const = default;
};

struct FeedPlayer {
    std::string name;  // bytes as sent; not checked as UTF-8 (escape on display)
    std::string primaryId;
    std::int64_t shortcut = 0;
    std::int64_t team = 255;
    std::int64_t score = 0;
    std::int64_t goals = 0;
    std::int64_t shots = 0;
    std::int64_t assists = 0;
    std::int64_t saves = 0;
    bool operator==(const FeedPlayer&) const = default;
};

struct FeedTeam {
    std::int64_t team = 0;
    std::int64_t score = 0;
    std::string name;  // a label only: never key on it
    bool operator==(const FeedTeam&) const = default;
};

struct FeedGame {
    std::vector<FeedTeam> teams;  // as sent, normally two ordered by team number
    std::int64_t timeSeconds = 0;
    bool overtime = false;
    bool replay = false;
    bool hasWinner = false;
    std::string arena;
    std::int64_t playlistId = 0;  // 0 in the first states of a load and in builds without it
    std::string winner;

    // The score of team 0 or 1 from `teams` (0 when the team is not listed).
    std::int64_t teamScore(std::int64_t team) const;
    bool operator==(const FeedGame&) const = default;
};

struct UpdateState {
    std::string matchGuid;  // "" offline, in free play, and when missing
    std::vector<FeedPlayer> players;
    FeedGame game;
    bool operator==(const UpdateState&) const = default;
};

struct MatchEnded {
    std::int64_t winnerTeamNum = -1;  // -1 no contest, or when the member is missing
};

struct ClockUpdate {
    std::int64_t timeSeconds = 0;
    bool overtime = false;
};

struct GoalScored {
    PlayerRef scorer;
    std::optional<PlayerRef> assister;
    double goalSpeed = 0;
    double goalTime = 0;
};

struct PlayerPresence {  // PlayerJoined and PlayerLeft
    std::string playerName;
    std::string primaryId;
};

struct StatfeedEvent {
    std::string eventName;  // stable; `Type` is localised and not kept
    PlayerRef mainTarget;
    std::optional<PlayerRef> secondaryTarget;
};

using FeedBody =
    std::variant<std::monostate, UpdateState, MatchEnded, ClockUpdate, GoalScored, PlayerPresence, StatfeedEvent>;

struct FeedMessage {
    FeedEvent kind = FeedEvent::other;
    std::string event;      // the name after legacy mapping
    std::string wireEvent;  // the name as sent
    FeedClock::time_point receivedAt{};
    std::string matchGuid;   // the payload's, "" when missing
    nlohmann::json payload;  // the decoded payload object
    FeedBody body;           // the typed form for the events above that carry content
};

// The current name for a wire name (ReplayPlaybackStart -> GoalReplayStart, ...), else the name itself.
std::string_view currentEventName(std::string_view wireName);
FeedEvent eventKind(std::string_view currentName);
std::string_view eventName(FeedEvent kind);  // "" for other

}  // namespace korvel::feed
