// Each player's matches across the report: identity by platform and online ID, by name where there is none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/report/match_record.h"

namespace korvel::report {

struct RatingPoint {
    std::size_t match = 0;    // index into the matches the history was built from
    float rating = 0;         // 0..100
    float offenseRating = 0;  // 0..100
    float defenseRating = 0;  // 0..100
};

struct PlayerHistory {
    std::string id;                   // "Steam:76561198000000000", or "name:NAME" for a line without an ID
    std::string name;                 // the latest name
    std::vector<std::string> names;   // every name seen, latest last
    std::size_t matches = 0;          // matches played on team 0 or 1
    std::size_t wins = 0;             // of those, won by the player's team
    std::vector<RatingPoint> points;  // rated matches, oldest first
    bool named = false;               // asked for by the user: listed first, chart open

    std::optional<double> meanRating() const;
    std::optional<float> bestRating() const;
    std::optional<float> latestRating() const;
};

// "Steam:76561198000000000" from the line's platform and online ID; "name:NAME" when it has no ID.
std::string playerKey(const PlayerLine& line);

// True when `wanted` is the player's ID, the number in it, or any name they played under
// (without regard to case).
bool matchesWanted(const PlayerHistory& player, const std::string& wanted);

// The players of `matches` (newest first, as the page lists them), bots and spectators left out.
// Players matching a `wanted` text (an ID, its number, or a name) come first in that order; then by
// matches played, most first, then by name.
std::vector<PlayerHistory> buildPlayerHistories(const std::vector<MatchRecord>& matches,
                                                const std::vector<std::string>& wanted);

}  // namespace korvel::report
