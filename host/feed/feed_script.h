// Saved matches as the game's feed would send them, from their decoded timelines: every message with
// the moment it is due, in the orders the game keeps (load, creation, kick-off, clock, stats, each goal
// and its replay copy, the end, the podium, the exit, silence until the next match).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/replay/match_timeline.h"

namespace korvel::feed {

inline constexpr double kMaxStateRate = 120;

struct ScriptedMatch {
    std::string label;  // seeds the match id (the file name)
    replay::MatchTimeline timeline;
    std::string arena;
    std::string matchType;  // "Online", "Private", "Offline", ... ("Offline" plays with an empty MatchGuid)
    std::optional<int> teamSize;
};

struct FeedScriptOptions {
    double rate = 30;                // UpdateState messages a second as the client sees them; capped at kMaxStateRate
    double speed = 1;                // match seconds a second: the states stay `rate` a second at any speed
    bool legacyReplayNames = false;  // the first builds' ReplayPlaybackStart, ReplayWillEnd, ReplayPlaybackEnd
    bool dataAsObject = false;       // Data as an object, as the developer page shows it
};

struct ScriptedMessage {
    double at = 0;          // match seconds from the script's start
    std::string text;       // the envelope, compact
    bool sameTick = false;  // written together with the message before it
};

std::vector<ScriptedMessage> buildFeedScript(const std::vector<ScriptedMatch>& matches,
                                             const FeedScriptOptions& options);

// The id the script gives a match: 32 uppercase hex digits from LABEL, "" for an offline match.
std::string scriptedMatchGuid(const ScriptedMatch& match);

}  // namespace korvel::feed
