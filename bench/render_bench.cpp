// render against its floor (the same SDK calls without rating or formatting), per frame and per player.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "bench/frame_scenario.h"
#include "bench/thread_clock.h"

namespace {

// Thread CPU time, so time the scheduler gives to other processes counts for neither side.
using Clock = korvel::bench::ThreadClock;
using korvel::bench::FrameScenario;

constexpr int kBlock = 128;  // frames per timed block, so reading the clock costs nothing measurable

template <typename Frame>
double timeBlock(Frame&& frame) {
    const auto start = Clock::now();
    for (int i = 0; i < kBlock; ++i) frame();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void BM_RenderPlugin(benchmark::State& state) {
    FrameScenario scenario(static_cast<int>(state.range(0)));
    for (auto _ : state) scenario.pluginFrame();
    benchmark::DoNotOptimize(scenario.canvas().calls());
}

void BM_RenderBaseline(benchmark::State& state) {
    FrameScenario scenario(static_cast<int>(state.range(0)));
    for (auto _ : state) scenario.baselineFrame();
    benchmark::DoNotOptimize(scenario.canvas().calls());
}

void BM_RenderOffline(benchmark::State& state) {
    FrameScenario scenario(8, false);
    for (auto _ : state) scenario.pluginFrame();
    benchmark::DoNotOptimize(scenario.canvas().calls());
}

// The module and the floor in alternating blocks, so load from elsewhere on the machine hits both
// alike; frames with no players in between give the cost that each player adds.
void BM_RenderSideBySide(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    FrameScenario scenario(count);
    const auto players = korvel::bench::makePlayers(count);
    double plugin = 0;
    double baseline = 0;
    double pluginEmpty = 0;
    double baselineEmpty = 0;
    for (auto _ : state) {
        scenario.setPlayers(players);
        plugin += timeBlock([&] { scenario.pluginFrame(); });
        baseline += timeBlock([&] { scenario.baselineFrame(); });
        scenario.setPlayers({});
        pluginEmpty += timeBlock([&] { scenario.pluginFrame(); });
        baselineEmpty += timeBlock([&] { scenario.baselineFrame(); });
    }
    const double frames = static_cast<double>(state.iterations()) * kBlock;
    state.counters["plugin_ns"] = plugin / frames;
    state.counters["baseline_ns"] = baseline / frames;
    state.counters["ratio"] = plugin / baseline;
    if (count > 0) {
        const double pluginPerPlayer = (plugin - pluginEmpty) / frames / count;
        const double baselinePerPlayer = (baseline - baselineEmpty) / frames / count;
        state.counters["plugin_ns_per_player"] = pluginPerPlayer;
        state.counters["baseline_ns_per_player"] = baselinePerPlayer;
        state.counters["ratio_per_player"] = pluginPerPlayer / baselinePerPlayer;
    }
}

BENCHMARK(BM_RenderPlugin)->Arg(0)->Arg(2)->Arg(6)->Arg(8)->Arg(64);
BENCHMARK(BM_RenderBaseline)->Arg(0)->Arg(2)->Arg(6)->Arg(8)->Arg(64);
BENCHMARK(BM_RenderOffline);
BENCHMARK(BM_RenderSideBySide)->Arg(0)->Arg(2)->Arg(6)->Arg(8)->Arg(64);

}  // namespace
