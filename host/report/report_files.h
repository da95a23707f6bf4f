// The report's files in its folder: index.html and report.json both or neither, and a page per match.
#pragma once

#include <atomic>
#include <filesystem>
#include <variant>

#include "host/base/result.h"
#include "host/report/match_report.h"

namespace korvel::report {

// DIR/index.html and DIR/report.json, each streamed into a temporary beside its target as it is made,
// then both renamed under the folder's lock: a failure leaves both as they were. The first error.
Result<std::monostate> writeReportFiles(const MatchReport& report, const std::filesystem::path& dir);

// A page per match under DIR/matches; that folder is one the tool names, so a link planted there is refused.
// Once `stop` is set no further page is begun: each page is whole, the old or the new.
Result<std::monostate> writeMatchPages(const MatchReport& report, const std::filesystem::path& dir,
                                       const std::atomic<bool>* stop = nullptr);

}  // namespace korvel::report
