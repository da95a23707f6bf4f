// The network stream decoder alone: every corpus file's body decoded from memory, in MiB of stream per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/replay/replay_body.h"
#include "host/replay/replay_reader.h"
#include "host/replay/stream_decoder.h"
#include "tests/support/replay_corpus.h"

namespace {

namespace fs = std::filesystem;

struct DecodableMatch {
    std::vector<std::uint8_t> bytes;
    korvel::replay::ReplayReadResult header;
    korvel::replay::ReplayBody body;  // views into `bytes`
};

// Files whose stream decodes, parsed up to the stream so the loop times only the stream.
std::vector<DecodableMatch> decodableMatches() {
    std::vector<DecodableMatch> matches;
    for (const fs::path& file : korvel::test::corpusFiles(korvel::test::corpusFolder(KORVEL_BENCH_CORPUS))) {
        std::ifstream in(file, std::ios::binary);
        DecodableMatch match;
        match.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        match.header = korvel::replay::readReplayBytes(match.bytes, file.string());
        if (!match.header.readable() || !match.header.header.contentSize) continue;
        const std::size_t start = match.header.header.bodyOffset();
        if (start + *match.header.header.contentSize > match.bytes.size()) continue;
        try {
            match.body = korvel::replay::parseReplayBody(
                std::span<const std::uint8_t>(match.bytes).subspan(start, *match.header.header.contentSize), start);
        } catch (const std::exception&) {
            continue;
        }
        matches.push_back(std::move(match));
    }
    return matches;
}

void BM_DecodeCorpusStreams(benchmark::State& state) {
    const auto matches = decodableMatches();
    if (matches.empty()) {
        state.SkipWithError("no sample corpus");
        return;
    }
    std::int64_t streamBytes = 0;
    for (const auto& match : matches) streamBytes += static_cast<std::int64_t>(match.body.stream.size());
    for (auto _ : state) {
        for (const auto& match : matches) {
            auto result = korvel::replay::decodeMatchStream(match.body, match.header.header, match.header.stats);
            benchmark::DoNotOptimize(result.timeline.players.size());
        }
    }
    // Bytes per second of stream, on the one core this loop runs on.
    state.SetBytesProcessed(state.iterations() * streamBytes);
}
BENCHMARK(BM_DecodeCorpusStreams)->Unit(benchmark::kMillisecond);

}  // namespace
