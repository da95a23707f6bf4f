// Both files or neither: a write that fails is kept by its output and returned when the output is finished.
#include "host/report/report_files.h"

#include <iterator>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "host/base/ordered_work.h"
#include "host/base/output_file.h"
#include "host/base/text_sink.h"
#include "host/report/page_format.h"
#include "host/report/report_json.h"
#include "host/report/report_page.h"

namespace korvel::report {

Result<std::monostate> writeReportFiles(const MatchReport& report, const std::filesystem::path& dir,
                                        std::size_t workers, PreparedPages pages) {
    using Writer = void (*)(const MatchReport&, base::TextSink&);
    // The page is at position 0 and the JSON at position 1. `write` picks both the writer and the
    // output by that position, so this table and `outputs` must stay in the same order.
    const std::pair<const char*, Writer> files[] = {{"index.html", writeReportPage}, {"report.json", writeReportJson}};
    std::vector<base::AtomicOutput> outputs;
    for (const auto& [name, writer] : files) {
        auto output = base::AtomicOutput::open(dir / name);
        // Opening stops at the first failure and returns its error. No writer has run yet.
        if (!output) return Error{output.error()};
        outputs.push_back(std::move(*output));
    }
    const auto write = [&](std::size_t f) {
        // Each chunk goes straight to output f, and the chunk write's own result is dropped here.
        base::TextSink sink([&](std::string_view chunk) { (void)outputs[f].write(chunk); });
        files[f].second(report, sink);
        sink.flush();
    };
    {
        // With workers to spare, the JSON is made beside the page: each only reads the report.
        std::jthread json;
        // The JSON gets a thread of its own only when there is more than one worker. The jthread
        // joins at the end of this block, so both outputs are finished before they are moved
        // below.
        if (workers > 1) json = std::jthread(write, 1);
        write(0);
        // With no thread started, `json` is not joinable, so the JSON is written here after the
        // page on the same thread.
        if (!json.joinable()) write(1);
    }
    // The index and JSON go after the match pages, so the commit takes the pages first.
    std::move(outputs.begin(), outputs.end(), std::back_inserter(pages));
    return base::commitTogether(pages, dir);
}

Result<PreparedPages> prepareMatchPages(const MatchReport& report, const std::filesystem::path& dir,
                                        std::size_t workers, const std::atomic<bool>* stop) {
    using Prepared = Result<std::optional<base::AtomicOutput>>;
    PreparedPages pages;
    // With no matches, no matches folder is made and no pages are returned.
    if (report.matches.empty()) return pages;
    if (auto made = base::makeOutputFolder(dir / "matches", base::FolderLink::Refuse); !made)
        return Error{made.error()};
    std::optional<Error> first;
    base::forEachInOrder<Prepared>(
        report.matches.size(), workers,
        [&](std::size_t m) { return base::prepareOutputFileUnlessSame(dir / matchPagePath(m), matchPage(report, m)); },
        [&](std::size_t, Prepared&& prepared) {
            if (!prepared) {
                first = Error{prepared.error()};
                // Returning false after the first failed preparation ends the run, so this error
                // is the first in page order.
                return false;
            }
            // An empty optional stands for a page already there with the same bytes, so nothing is
            // kept for it.
            if (*prepared) pages.push_back(std::move(**prepared));
            return true;
        },
        stop);
    if (first) return *std::move(first);
    return pages;
}

}  // namespace korvel::report
