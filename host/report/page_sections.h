// The report page's sections, each appending its HTML; every outside text goes through htmlText.
#pragma once

#include "host/base/text_sink.h"
#include "host/report/match_report.h"

namespace korvel::report {

// The latest session: its matches with the chosen player's result and rating, against their mean over
// all sessions, and a chart of session means over time.
void sessionSection(const MatchReport& report, base::TextSink& page);

// The figures beside goals alone and the game's points, the held-out figure, and what the scale means.
void trustSection(const MatchReport& report, base::TextSink& page);

// A match's player lines as a table (cards on a narrow screen).
void matchTable(const MatchRecord& match, base::TextSink& page);

}  // namespace korvel::report
