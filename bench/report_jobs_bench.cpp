// korvel-host report as a user runs it: over 10,000 saved matches of sample size with 1, 2, 4, 8 and every
// worker, streams decoded and header-only, and over 100,000 small ones: wall and CPU seconds and peak memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/host_process.h"
#include "host/base/ordered_work.h"
#include "host/replay/crc32.h"
#include "tests/support/replay_corpus.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMatches = 10000;

std::uint32_t readU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

void writeU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A sample match and where its first keyframe's time is: a copy differs from the next in that float's
// lowest bits and in the body CRC made again over them, so every file is a whole match of its own.
struct Sample {
    std::vector<std::uint8_t> bytes;
    std::size_t bodyOffset = 0;
    std::size_t bodySize = 0;
    std::size_t keyframeTime = 0;
};

bool locate(Sample& sample) {
    const auto& b = sample.bytes;
    if (b.size() < 8) return false;
    const std::size_t contentFields = 8 + std::size_t{readU32(b, 0)};
    if (contentFields + 8 > b.size()) return false;
    sample.bodyOffset = contentFields + 8;
    sample.bodySize = readU32(b, contentFields);
    if (sample.bodyOffset + sample.bodySize > b.size()) return false;
    std::size_t at = sample.bodyOffset;
    const auto fits = [&](std::size_t n) { return at + n <= sample.bodyOffset + sample.bodySize; };
    if (!fits(4)) return false;
    const std::uint32_t levels = readU32(b, at);
    at += 4;
    for (std::uint32_t i = 0; i < levels && i < 100; ++i) {
        if (!fits(4)) return false;
        const auto length = static_cast<std::int32_t>(readU32(b, at));
        at += 4 + (length < 0 ? 2 * static_cast<std::size_t>(-static_cast<std::int64_t>(length))
                              : static_cast<std::size_t>(length));
    }
    if (!fits(8) || readU32(b, at) == 0) return false;  // no keyframe to vary
    sample.keyframeTime = at + 4;
    return true;
}

// The good samples of at most `maxBytes` bytes (0: any size).
std::vector<Sample> samples(std::size_t maxBytes) {
    std::vector<Sample> found;
    for (const fs::path& file : korvel::test::corpusFiles(korvel::test::corpusFolder(KORVEL_BENCH_CORPUS))) {
        if (file.filename().string().find("_bad_") != std::string::npos) continue;
        if (maxBytes != 0 && fs::file_size(file) > maxBytes) continue;
        std::ifstream in(file, std::ios::binary);
        Sample sample;
        sample.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (locate(sample)) found.push_back(std::move(sample));
    }
    return found;
}

// A folder of `count` distinct matches under TMP/NAME/matches, made once and kept for the next run:
// `rm -r` it when done. Copy k of a sample holds k in the keyframe time's lowest bits (`variantBits`
// of them, enough for the copies of each sample).
struct FolderPlan {
    const char* name;
    std::size_t count;
    std::size_t maxSampleBytes;  // 0: every good sample
    std::uint32_t variantBits;
};

fs::path matchFolder(const FolderPlan& plan) {
    const fs::path dir = fs::temp_directory_path() / plan.name;
    const fs::path made = dir / ("made-" + std::to_string(plan.count));
    if (fs::exists(made)) return dir;
    fs::remove_all(dir);
    fs::create_directories(dir / "matches");
    std::vector<Sample> all = samples(plan.maxSampleBytes);
    if (all.empty()) return fs::path();
    const std::uint32_t mask = (std::uint32_t{1} << plan.variantBits) - 1;
    for (std::size_t i = 0; i < plan.count; ++i) {
        Sample& sample = all[i % all.size()];
        const auto variant = static_cast<std::uint32_t>(i / all.size() + 1);
        std::vector<std::uint8_t> bytes = sample.bytes;
        writeU32(bytes, sample.keyframeTime, (readU32(bytes, sample.keyframeTime) & ~mask) | (variant & mask));
        const std::span<const std::uint8_t> body(bytes.data() + sample.bodyOffset, sample.bodySize);
        writeU32(bytes, sample.bodyOffset - 4, korvel::replay::replayCrc(body));
        std::ofstream out(dir / "matches" / ("match-" + std::to_string(plan.count + i) + ".replay"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ofstream(made) << plan.count << '\n';
    return dir;
}

// 10,000 of sample size (about 4 GB), every good sample copied.
const fs::path& tenThousandFolder() {
    static const fs::path folder = matchFolder({"korvel_report_jobs_bench", kMatches, 0, 10});
    return folder;
}

// 100,000 small ones (the samples under 32 KB; about 2.6 GB).
const fs::path& hundredThousandFolder() {
    static const fs::path folder = matchFolder({"korvel_report_100k_bench", 100000, 32 * 1024, 20});
    return folder;
}

// One run of the command a benchmark iteration, its wall time the figure; CPU and memory as counters.
void reportWithJobs(benchmark::State& state, const fs::path& folder, bool headerOnly) {
    if (folder.empty()) {
        state.SkipWithError("no sample corpus");
        return;
    }
    const std::size_t jobs = state.range(0) == 0 ? korvel::base::availableCores() : std::size_t(state.range(0));
    std::vector<std::string> arguments{"report", (folder / "matches").string(), "--out", (folder / "out").string(),
                                       "--jobs", std::to_string(jobs)};
    if (headerOnly) arguments.push_back("--header-only");
    double cpu = 0;
    double memory = 0;
    for (auto _ : state) {
        const korvel::bench::HostRun run = korvel::bench::runHost(arguments);
        if (run.exitCode < 0) {
            state.SkipWithError("korvel-host report did not run");
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        cpu += run.cpuSeconds;
        memory = std::max(memory, run.maxRssMB);
    }
    state.counters["jobs"] = static_cast<double>(jobs);
    state.counters["cpuSeconds"] = cpu / static_cast<double>(state.iterations());
    state.counters["maxRssMB"] = memory;
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::distance(fs::directory_iterator(folder / "matches"), {})));
}

void BM_ReportTenThousandStreams(benchmark::State& state) { reportWithJobs(state, tenThousandFolder(), false); }
void BM_ReportTenThousandFullFilesHeaderOnly(benchmark::State& state) {
    reportWithJobs(state, tenThousandFolder(), true);
}
void BM_ReportHundredThousandSmallFiles(benchmark::State& state) {
    reportWithJobs(state, hundredThousandFolder(), false);
}
void BM_ReportHundredThousandSmallFilesHeaderOnly(benchmark::State& state) {
    reportWithJobs(state, hundredThousandFolder(), true);
}

// 0: one worker per core.
BENCHMARK(BM_ReportTenThousandStreams)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_ReportTenThousandFullFilesHeaderOnly)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_ReportHundredThousandSmallFiles)->Arg(1)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ReportHundredThousandSmallFilesHeaderOnly)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
