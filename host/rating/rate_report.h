// The rate command's reports: a readable table, one JSON array, or CSV with a line per player.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/rating/replay_rater.h"

namespace korvel::rating {

// Per file a status line, the match's facts and a table a player a line, "left at m:ss" after a leaver's;
// with `columns`, the name column gives way so that a line fits (names cut with "…").
void writeRateTable(const std::vector<RatedFile>& files, std::ostream& out,
                    std::optional<std::size_t> columns = std::nullopt);
// [{"file", "status", "error", "warnings", ..., "ratedFrom", "date", "shownDate", "map", "arena", "teamSize",
// "score", "players": [{"name", "team", ..., "rating", "ratingText", ..., "defenseRating", "atEnd", "leftAt",
// "stints", "result"}]}]; "rating" a number, "ratingText" the overlay's two-decimal text; team 0 is blue,
// 1 orange
void writeRateJson(const std::vector<RatedFile>& files, std::ostream& out);
// Header line, then one line per player (a file without players gets one line of its own); the match's
// columns and the player's result come last, after the columns callers already read.
void writeRateCsv(const std::vector<RatedFile>& files, std::ostream& out);

}  // namespace korvel::rating
