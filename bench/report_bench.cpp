// The report over 10,000 saved matches (copies of the sample headers, bodies left out) in one process,
// header-only: finding the files, reading and rating each through the module, the figures with their
// bootstrap, then the page, the JSON and a page per match.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/module_loader.h"
#include "host/rating/replay_rater.h"
#include "host/replay/replay_files.h"
#include "host/report/match_report.h"
#include "host/report/report_json.h"
#include "host/report/report_page.h"

namespace {

namespace fs = std::filesystem;

// Unless the last iteration rated exactly this many matches, the benchmark is marked skipped.
constexpr int kMatches = 10000;
constexpr std::uint32_t kEmptyCrc = 0xEFCBF201;  // the format's CRC of no bytes

fs::path corpusDir() {
    // A set, nonempty KORVEL_REPLAY_CORPUS overrides the compile-time corpus.
    if (const char* dir = std::getenv("KORVEL_REPLAY_CORPUS"); dir != nullptr && *dir != '\0') return dir;
    return KORVEL_BENCH_CORPUS;
}

// Little-endian: the loop runs from byte 3 down, so byte 0 ends lowest; bytes 10 20 00 00 give
// 0x2010 = 8208. There is no bounds check, so the caller must ensure four bytes exist at at.
std::uint32_t readU32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Lowest byte first, the inverse of readU32.
void appendU32(std::string& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

// Each good sample's header with an empty body after it: a whole, valid file of a few kilobytes.
std::vector<std::string> sampleHeaders() {
    std::vector<fs::path> files;
    std::error_code error;
    // With the error_code overload a missing folder gives no entries instead of throwing, and so
    // no headers; names containing "_bad_" are left out.
    for (const auto& entry : fs::directory_iterator(corpusDir(), error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".replay" && name.find("_bad_") == std::string::npos)
            files.push_back(entry.path());
    }
    // Sorted so that the copies cycle through the samples in the same order on every run.
    std::sort(files.begin(), files.end());
    std::vector<std::string> headers;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        if (bytes.size() < 8) continue;
        // The end of the header is its stated size plus the eight bytes before it; files whose
        // stated size runs past their length are skipped.
        const std::size_t end = 8 + std::size_t{readU32(bytes, 0)};
        if (end > bytes.size()) continue;
        std::string header = bytes.substr(0, end);
        // A body length of 0 followed by the empty CRC completes the file.
        appendU32(header, 0);
        appendU32(header, kEmptyCrc);
        headers.push_back(std::move(header));
    }
    return headers;
}

// A folder of kMatches copies, made once.
fs::path matchFolder() {
    // Built once per process on first call; remove_all first clears anything left by an earlier
    // run. With no samples the folder is left empty.
    static const fs::path folder = [] {
        const fs::path dir = fs::temp_directory_path() / "korvel_report_bench";
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::vector<std::string> headers = sampleHeaders();
        for (int i = 0; !headers.empty() && i < kMatches; ++i) {
            // Names run from match-10000 to match-19999, all the same width, so sorting by name
            // matches sorting by number.
            std::ofstream out(dir / ("match-" + std::to_string(10000 + i) + ".replay"), std::ios::binary);
            out << headers[static_cast<std::size_t>(i) % headers.size()];
        }
        return dir;
    }();
    return folder;
}

void BM_ReportTenThousandMatchesHeaderOnly(benchmark::State& state) {
    const fs::path folder = matchFolder();
    // The module is loaded once, outside the timed loop.
    auto rater = korvel::rating::ReplayRater::start(korvel::core::defaultModulePath());
    if (!rater) {
        state.SkipWithError(rater.error().c_str());
        return;
    }
    std::size_t pageBytes = 0;
    std::size_t matches = 0;
    for (auto _ : state) {
        // Each iteration repeats discovery; paths refused as non-regular become file errors in the
        // report.
        const auto found = korvel::replay::findReplayFiles({folder.string()}, korvel::replay::NonRegular::Refuse);
        std::vector<korvel::report::FileError> errors;
        for (const auto& refused : found.refused) errors.push_back({refused.path.string(), refused.error});
        std::vector<korvel::report::MatchRecord> records;
        for (const fs::path& file : found.files) {
            auto record = korvel::report::rateMatch(**rater, file, nullptr, true);
            // Matches that fail to rate are dropped here; the shortfall then shows in the check
            // after the loop.
            if (record) records.push_back(std::move(*record));
        }
        const auto report = korvel::report::buildMatchReport(std::move(records), std::move(errors), {});
        // Counted as they stream out, as `report` writes them, never held whole.
        pageBytes = 0;
        korvel::base::TextSink counter([&](std::string_view chunk) { pageBytes += chunk.size(); });
        korvel::report::writeReportPage(report, counter);
        korvel::report::writeReportJson(report, counter);
        // Flushing pushes out any buffered remainder before the per-match pages are counted.
        counter.flush();
        for (std::size_t m = 0; m < report.matches.size(); ++m)
            pageBytes += korvel::report::matchPage(report, m).size();
        matches = report.matches.size();
        benchmark::DoNotOptimize(pageBytes);
    }
    if (matches != static_cast<std::size_t>(kMatches))
        state.SkipWithError("the sample corpus is missing or unreadable");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["outputKB"] = static_cast<double>(pageBytes) / 1024.0;
    // ru_maxrss is the peak for the whole benchmark process, including the folder built earlier,
    // and is in kilobytes on Linux.
    state.counters["maxRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
// Process CPU time counts every thread of the process, not only the calling one.
BENCHMARK(BM_ReportTenThousandMatchesHeaderOnly)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
