// The report's files in its folder: index.html and report.json both or neither, and a page per match.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <variant>

#include "host/base/result.h"
#include "host/report/match_report.h"

namespace korvel::report {

// DIR/index.html and DIR/report.json, each streamed into a temporary beside its target as it is made,
// then both renamed under the folder's lock: a failure leaves both as they were. The first error. With more
// than one worker, the two are made at once.
Result<std::monostate> writeReportFiles(const MatchReport& report, const std::filesystem::path& dir,
                                        std::size_t workers = 1);

// A page per match under DIR/matches, made and written on `workers` threads; a page already there with
// the same bytes is left as it is. That folder is one the tool names, so a link planted there is refused.
// The first error in page order. Once `stop` is set no further page is begun: each page is whole, the old
// or the new.
Result<std::monostate> writeMatchPages(const MatchReport& report, const std::filesystem::path& dir,
                                       std::size_t workers = 1, const std::atomic<bool>* stop = nullptr);

}  // namespace korvel::report
