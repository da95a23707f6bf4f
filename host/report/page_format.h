// Small pieces of page text shared by the report's sections and match pages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "host/replay/match_date.h"
#include "host/report/match_record.h"

namespace korvel::report {

std::string fixed2(double value);
std::string optionalFixed2(const std::optional<double>& value);         // "–" for nothing
std::string percent(double share);                                      // 0.987 as "99%"
std::string nameHtml(const std::string& name);                          // escaped, in <bdi>
using replay::shownDate;                                                // "YYYY-MM-DD HH:MM", "undated", or as stored
std::string teamSizeText(const std::optional<std::int32_t>& teamSize);  // "2v2" or "team size unknown"
// The arena's shown name, or "unknown arena" for a file without one. Not escaped.
std::string arenaText(const MatchRecord& match);
// The page of the match at `index` in page order, relative to the report folder: "matches/N.html".
std::string matchPagePath(std::size_t index);

}  // namespace korvel::report
