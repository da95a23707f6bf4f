// The report page's sections, each appending its HTML; every outside text goes through htmlText.
#pragma once

#include <string>

#include "host/report/match_report.h"

namespace korvel::report {

// The latest session: its matches with the chosen player's result and rating, against their mean over
// all sessions, and a chart of session means over time.
void sessionSection(const MatchReport& report, std::string& page);

// The figures beside goals alone and the game's points, the held-out figure, and what the scale means.
void trustSection(const MatchReport& report, std::string& page);

// A match's player lines as a table (cards on a narrow screen).
void matchTable(const MatchRecord& match, std::string& page);

}  // namespace korvel::report
