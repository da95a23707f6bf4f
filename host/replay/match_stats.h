// The per-player statistics and match facts a rating needs, taken from the header's property list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/replay/person_id.h"
#include "host/replay/property.h"

namespace korvel::replay {

// Goals, points and the like: what a file gives outside 0..this is not a count (real ones: under 2,000).
inline constexpr std::int32_t kMaxCount = 1'000'000;

struct PlayerStats {
    std::string name;        // UTF-8
    std::int32_t team = -1;  // 0 blue, 1 orange, -1 spectator or referee (also when the file omits it)
    std::int32_t goals = 0;
    std::int32_t assists = 0;
    std::int32_t saves = 0;
    std::int32_t shots = 0;
    std::int32_t score = 0;  // in-game points
    bool hasScore = false;   // the file holds Score for this player (0 when it does not)
    bool bot = false;
    std::uint64_t onlineId = 0;  // 0 for bots and Epic accounts
    std::string platform;        // enumeration value, e.g. "OnlinePlatform_Steam"; empty when absent
    OnlineAccount account;       // from OnlineID and Platform, or the stream's player id (Epic accounts too)

    PersonId person() const { return personId(account, name, team); }
};

struct MatchStats {
    bool hasPlayerStats = false;       // false: the file carries no PlayerStats list at all
    std::vector<PlayerStats> players;  // in file order; names are not unique
    std::optional<std::int32_t> teamSize;
    std::int32_t team0Score = 0;  // the file omits a score of 0
    std::int32_t team1Score = 0;
    std::string mapName;     // empty when absent (version 0.0 files)
    std::string date;        // as stored: "YYYY-MM-DD HH-MM-SS", older "YYYY-MM-DD:HH-MM"
    std::string matchType;   // Online, Private, Offline, ...
    std::string playerName;  // who saved the replay
};

// Looks keys up by name; a key with an unexpected type is ignored with a warning.
MatchStats extractMatchStats(const PropertyList& properties, std::vector<std::string>& warnings);

}  // namespace korvel::replay
