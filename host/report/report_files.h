// The report's files in its folder: index.html and report.json both or neither, and a page per match.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <variant>
#include <vector>

#include "host/base/output_file.h"
#include "host/base/result.h"
#include "host/report/match_report.h"

namespace korvel::report {

// The match pages made but not yet in place: each finished in a temporary beside its page, renamed
// with index.html and report.json. Dropped, the temporaries go and the pages there stay as they were.
using PreparedPages = std::vector<base::AtomicOutput>;

// A page per match under DIR/matches, made and written into temporaries on `workers` threads; a page
// already there with the same bytes is left as it is. That folder is one the tool names, so a link
// planted there is refused. The first error in page order. Once `stop` is set no further page is begun.
Result<PreparedPages> prepareMatchPages(const MatchReport& report, const std::filesystem::path& dir,
                                        std::size_t workers = 1, const std::atomic<bool>* stop = nullptr);

// DIR/index.html and DIR/report.json, each streamed into a temporary beside its target as it is made,
// then renamed with `pages` under the folder's lock, the pages first: until then the previous report is
// there, whole, and a failure leaves it so. The first error. With more than one worker, the two are made
// at once.
Result<std::monostate> writeReportFiles(const MatchReport& report, const std::filesystem::path& dir,
                                        std::size_t workers = 1, PreparedPages pages = {});

}  // namespace korvel::report
