// report.json: the report's matches, players, trust figures and unreadable files for other tools.
#pragma once

#include <string>

#include "host/base/text_sink.h"
#include "host/report/match_report.h"

namespace korvel::report {

// Raised when a field changes meaning or goes; new fields alone keep it.
inline constexpr int kReportSchemaVersion = 4;

// {"schemaVersion": 4, "matches": [...], "players": [...], "figures": {...}, "sessions": {...},
// "errors": [...]}, UTF-8.
void writeReportJson(const MatchReport& report, base::TextSink& out);
// The same as one string.
std::string reportJson(const MatchReport& report);

}  // namespace korvel::report
