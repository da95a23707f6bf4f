// The report's self-contained pages: inline CSS, SVG and one small script, nothing fetched.
#pragma once

#include <cstddef>
#include <string>

#include "host/base/text_sink.h"
#include "host/report/match_report.h"

namespace korvel::report {

// The page, passed to PAGE as it is made.
void writeReportPage(const MatchReport& report, base::TextSink& page);
// The same page as one string.
std::string reportPage(const MatchReport& report);

// The page of the match at `index` in report.matches, written as matchPagePath(index): its lines, the
// overlay picture when there is one, and its course when the stream was read.
std::string matchPage(const MatchReport& report, std::size_t index);

}  // namespace korvel::report
