// Event names: the legacy goal-replay names of the first builds, and the name of each kind.
#include <array>
#include <utility>

#include "host/feed/feed_message.h"

namespace korvel::feed {

namespace {

// Maps each legacy goal-replay wire name to its current name. currentEventName consults it before
// eventKind looks the result up in kNames, so the old and new names decode to the same kind.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kLegacyNames{{
    {"ReplayPlaybackStart", "GoalReplayStart"},
    {"ReplayWillEnd", "GoalReplayWillEnd"},
    {"ReplayPlaybackEnd", "GoalReplayEnd"},
}};

// One entry per named kind, searched linearly: by name in eventKind and by kind in eventName. A
// name missing from this table becomes FeedEvent::other.
constexpr std::array<std::pair<FeedEvent, std::string_view>, 22> kNames{{
    {FeedEvent::updateState, "UpdateState"},
    {FeedEvent::matchCreated, "MatchCreated"},
    {FeedEvent::matchInitialized, "MatchInitialized"},
    {FeedEvent::matchEnded, "MatchEnded"},
    {FeedEvent::matchDestroyed, "MatchDestroyed"},
    {FeedEvent::matchPaused, "MatchPaused"},
    {FeedEvent::matchUnpaused, "MatchUnpaused"},
    {FeedEvent::countdownBegin, "CountdownBegin"},
    {FeedEvent::roundStarted, "RoundStarted"},
    {FeedEvent::goalScored, "GoalScored"},
    {FeedEvent::goalReplayStart, "GoalReplayStart"},
    {FeedEvent::goalReplayWillEnd, "GoalReplayWillEnd"},
    {FeedEvent::goalReplayEnd, "GoalReplayEnd"},
    {FeedEvent::podiumStart, "PodiumStart"},
    {FeedEvent::clockUpdatedSeconds, "ClockUpdatedSeconds"},
    {FeedEvent::statfeedEvent, "StatfeedEvent"},
    {FeedEvent::ballHit, "BallHit"},
    {FeedEvent::crossbarHit, "CrossbarHit"},
    {FeedEvent::boostPickup, "BoostPickup"},
    {FeedEvent::playerJoined, "PlayerJoined"},
    {FeedEvent::playerLeft, "PlayerLeft"},
    {FeedEvent::replayCreated, "ReplayCreated"},
}};

}  // namespace

// Names that are not legacy pass through unchanged, so "ReplayPlaybackStart" becomes
// "GoalReplayStart" while "BallHit" is returned as it came.
std::string_view currentEventName(std::string_view wireName) {
    for (const auto& [legacy, current] : kLegacyNames) {
        if (wireName == legacy) return current;
    }
    return wireName;
}

FeedEvent eventKind(std::string_view currentName) {
    for (const auto& [kind, name] : kNames) {
        if (currentName == name) return kind;
    }
    return FeedEvent::other;
}

// A kind with no entry, FeedEvent::other among them, gets an empty view.
std::string_view eventName(FeedEvent kind) {
    for (const auto& [known, name] : kNames) {
        if (known == kind) return name;
    }
    return {};
}

// A team number with no entry scores 0, the same as a team that has not scored. If two entries
// share a number, the first one wins.
std::int64_t FeedGame::teamScore(std::int64_t team) const {
    for (const FeedTeam& entry : teams) {
        if (entry.team == team) return entry.score;
    }
    return 0;
}

}  // namespace korvel::feed
