// korvel-host rate over the sample corpus: one process per file, and the whole corpus in one
// process (one module load), so the cost per file shows apart from start-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/host_process.h"
#include "tests/support/replay_corpus.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusFiles() {
    return korvel::test::corpusFiles(korvel::test::corpusFolder(KORVEL_BENCH_CORPUS));
}

constexpr int kUsageExit = 2;  // what korvel-host gives for a command it does not know

void rateFiles(benchmark::State& state, const std::vector<std::string>& arguments, std::size_t files) {
    for (auto _ : state) {
        const int code = korvel::bench::runHost(arguments).exitCode;
        if (code < 0 || code == kUsageExit) {
            state.SkipWithError("korvel-host rate did not run (no rate command in this build?)");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files));
}

// Registered at start-up, one benchmark per corpus file; none without a corpus.
const bool registered = [] {
    const auto files = corpusFiles();
    if (files.empty()) return false;
    std::vector<std::string> all{"rate", "--json", "--accept-bad-crc"};
    for (const auto& file : files) {
        all.push_back(file.string());
        const std::vector<std::string> one{"rate", "--json", "--accept-bad-crc", file.string()};
        benchmark::RegisterBenchmark(("BM_RateFile/" + file.filename().string()).c_str(),
                                     [one](benchmark::State& state) { rateFiles(state, one, 1); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_RateWholeCorpus",
                                 [all, count = files.size()](benchmark::State& state) { rateFiles(state, all, count); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
