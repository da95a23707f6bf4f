// report.json: the report's matches, players, trust figures and unreadable files for other tools.
#pragma once

#include <string>

#include "host/report/match_report.h"

namespace korvel::report {

// {"matches": [...], "players": [...], "calibration": {...}, "errors": [...]}, UTF-8.
std::string reportJson(const MatchReport& report);

}  // namespace korvel::report
