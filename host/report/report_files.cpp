// Both files or neither: a write that fails is kept by its output and returned when the output is finished.
#include "host/report/report_files.h"

#include <utility>
#include <vector>

#include "host/base/output_file.h"
#include "host/base/text_sink.h"
#include "host/report/page_format.h"
#include "host/report/report_json.h"
#include "host/report/report_page.h"

namespace korvel::report {

Result<std::monostate> writeReportFiles(const MatchReport& report, const std::filesystem::path& dir) {
    using Writer = void (*)(const MatchReport&, base::TextSink&);
    std::vector<base::AtomicOutput> outputs;
    for (const auto& [name, writer] : {std::pair<const char*, Writer>{"index.html", writeReportPage},
                                       std::pair<const char*, Writer>{"report.json", writeReportJson}}) {
        auto output = base::AtomicOutput::open(dir / name);
        if (!output) return Error{output.error()};
        base::TextSink sink([&](std::string_view chunk) { (void)output->write(chunk); });
        writer(report, sink);
        sink.flush();
        outputs.push_back(std::move(*output));
    }
    return base::commitTogether(outputs);
}

Result<std::monostate> writeMatchPages(const MatchReport& report, const std::filesystem::path& dir,
                                       const std::atomic<bool>* stop) {
    if (report.matches.empty()) return std::monostate{};
    if (auto made = base::makeOutputFolder(dir / "matches", base::FolderLink::Refuse); !made) return made;
    for (std::size_t m = 0; m < report.matches.size() && (stop == nullptr || !stop->load()); ++m) {
        auto file = base::writeOutputFile(dir / matchPagePath(m), matchPage(report, m));
        if (!file) return file;
    }
    return std::monostate{};
}

}  // namespace korvel::report
