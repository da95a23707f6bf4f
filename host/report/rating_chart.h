// Inline SVG charts of a player's rating per match: a small trend line, and the full chart with its parts.
#pragma once

#include <string>
#include <vector>

#include "host/report/match_record.h"
#include "host/report/player_history.h"

namespace korvel::report {

// Colours the page and its tests agree on.
inline constexpr const char* kRatingColor = "#1d4ed8";
inline constexpr const char* kOffenseColor = "#ea580c";
inline constexpr const char* kDefenseColor = "#059669";

// A line of the ratings, oldest first, on a 0..100 scale; empty for no points.
std::string trendLineSvg(const std::vector<RatingPoint>& points);

// Rating, offense and defense parts per match, axes labelled 0 to 100 and with the first and last
// dates; `title` is the accessible name (escaped here).
std::string ratingChartSvg(const std::vector<RatingPoint>& points, const std::vector<MatchRecord>& matches,
                           const std::string& title);

}  // namespace korvel::report
