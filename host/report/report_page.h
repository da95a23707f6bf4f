// The report's self-contained page: inline CSS and SVG, no script, nothing fetched.
#pragma once

#include <string>

#include "host/report/match_report.h"

namespace korvel::report {

std::string reportPage(const MatchReport& report);

}  // namespace korvel::report
