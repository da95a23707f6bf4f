// Inline SVG charts of a player's rating per match: a small trend line, and the full chart with its parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/report/match_record.h"
#include "host/report/player_history.h"

namespace korvel::report {

// Colours the page and its tests agree on.
inline constexpr const char* kRatingColor = "#1d4ed8";
inline constexpr const char* kOffenseColor = "#ea580c";
inline constexpr const char* kDefenseColor = "#059669";

// x of each point between `left` and `right` by its time when every point is dated and they span
// some time; evenly spread otherwise.
std::vector<double> timeAxis(const std::vector<std::optional<std::int64_t>>& seconds, double left, double right);

// A line of the ratings, oldest first, on a 0..100 scale; empty for no points.
std::string trendLineSvg(const std::vector<RatingPoint>& points);

// Rating, offense and defense parts per match across time, axes labelled 0 to 100 and with the first
// and last dates; each point titled with its match number (1 is the newest), date and value; `title` is
// the accessible name (escaped here).
std::string ratingChartSvg(const std::vector<RatingPoint>& points, const std::vector<MatchRecord>& matches,
                           const std::string& title);

}  // namespace korvel::report
