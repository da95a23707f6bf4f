// The stream decoder on crafted streams whose cost would grow faster than the file if a frame's end
// looked at every open actor: thousands of open players over many empty frames.
#include <benchmark/benchmark.h>

#include "host/replay/replay_reader.h"
#include "host/replay/stream_decoder.h"
#include "tests/replay/stream_builder.h"

namespace {

using namespace korvel::test;

// ARG(0) player actors open from the first frame, then ARG(1) frames with nothing in them.
void BM_DecodeOpenPlayersOverEmptyFrames(benchmark::State& state) {
    CraftedMatch match(11, 4096);
    match.beginFrame(1.0F);
    match.spawn(1, kTeam0Object);
    const auto players = static_cast<std::uint32_t>(state.range(0));
    for (std::uint32_t actor = 2; actor < 2 + players; ++actor) match.spawn(actor, kPlayerObject);
    match.endFrame();
    for (std::int64_t frame = 1; frame < state.range(1); ++frame) {
        match.beginFrame(1.0F + 0.001F * static_cast<float>(frame % 80'000));
        match.endFrame();
    }
    const std::vector<std::uint8_t> file = match.file();
    const auto read = korvel::replay::readReplayBytes(file, "crafted.replay");
    for (auto _ : state) {
        auto stream = korvel::replay::decodeMatchStream(file, read.header, read.stats);
        benchmark::DoNotOptimize(stream.timeline.frameTimes.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_DecodeOpenPlayersOverEmptyFrames)
    ->Args({4000, 20'000})
    ->Args({4000, 200'000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
