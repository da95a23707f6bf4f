// The rate command's reports: a readable table, one JSON array, or CSV with a line per player.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/rating/float_text.h"
#include "host/rating/replay_rater.h"

namespace korvel::rating {

void writeRateTable(const std::vector<RatedFile>& files, std::ostream& out);
// [{"file", "status", "error", "warnings", "players": [{"name", "team", ..., "defenseRating"}]}]
void writeRateJson(const std::vector<RatedFile>& files, std::ostream& out);
// Header line, then one line per player (a file without players gets one line of its own).
void writeRateCsv(const std::vector<RatedFile>& files, std::ostream& out);

}  // namespace korvel::rating
