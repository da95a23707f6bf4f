// The saved-match reader alone: every corpus file from disk, and one large header parsed in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/replay/replay_reader.h"
#include "tests/support/replay_corpus.h"

namespace {

namespace fs = std::filesystem;

// KORVEL_BENCH_CORPUS is a compile-time definition.
std::vector<fs::path> replayFiles() {
    return korvel::test::corpusFiles(korvel::test::corpusFolder(KORVEL_BENCH_CORPUS));
}

void BM_ReadCorpusFromDisk(benchmark::State& state) {
    const auto files = replayFiles();
    if (files.empty()) {
        state.SkipWithError("no sample corpus");
        return;
    }
    // Every file is opened and read again in each iteration, so file-system work is inside the
    // timing; items count files.
    for (auto _ : state) {
        for (const auto& file : files) {
            auto result = korvel::replay::readReplayHeaderFile(file);
            benchmark::DoNotOptimize(result.stats.players.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}
BENCHMARK(BM_ReadCorpusFromDisk)->Unit(benchmark::kMillisecond);

// The corpus file with the largest header, read once, parsed from memory.
void BM_ParseLargestHeader(benchmark::State& state) {
    // Ends up holding the file with the largest header, plus the eight bytes before and after that
    // header.
    std::vector<std::uint8_t> largest;
    for (const auto& file : replayFiles()) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> prefix(8);
        in.read(reinterpret_cast<char*>(prefix.data()), 8);
        // The first four bytes are a little-endian header size; byte 3 is widened to size_t before
        // the 24-bit shift so a high byte cannot overflow int.
        const std::size_t headerSize = prefix[0] | prefix[1] << 8 | prefix[2] << 16 | std::size_t{prefix[3]} << 24;
        // Only a strictly larger header replaces the current one; headers over 1 MiB are skipped
        // so a bad size cannot force a huge buffer.
        if (headerSize + 16 <= largest.size() || headerSize > (1u << 20)) continue;
        prefix.resize(headerSize + 16);
        in.read(reinterpret_cast<char*>(prefix.data()) + 8, static_cast<std::streamsize>(headerSize + 8));
        // A short file leaves the stream failed, and the earlier choice stays.
        if (in) largest = std::move(prefix);
    }
    if (largest.empty()) {
        state.SkipWithError("no sample corpus");
        return;
    }
    for (auto _ : state) {
        auto result = korvel::replay::readReplayBytes(largest, "largest.replay");
        benchmark::DoNotOptimize(result.stats.players.size());
    }
    // Bytes counted are the header plus its 16 surrounding bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(largest.size()));
}
BENCHMARK(BM_ParseLargestHeader)->Unit(benchmark::kMicrosecond);

}  // namespace
