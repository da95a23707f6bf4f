// One game event through each of the plugin's four handlers, as the host fires it.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "bench/frame_scenario.h"
#include "host/core/game_events.h"

namespace {

using korvel::bench::FrameScenario;

// Handlers that register `render` add a drawable per event; the host drops them every this many
// events, outside the timing.
constexpr int kDropEvery = 1024;

void fireEvent(benchmark::State& state, std::string_view alias, bool alwaysOn) {
    FrameScenario scenario(8);
    auto& settings = scenario.host().settings();
    settings.setInt(*settings.find("kr_alwaysOn"), alwaysOn ? 1 : 0);
    auto& game = scenario.session().game();
    game.unregisterDrawables();
    const std::string_view path = *korvel::core::resolveGameEvent(alias);
    int fired = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scenario.session().fireEvent(path));
        if (++fired == kDropEvery) {
            state.PauseTiming();
            game.unregisterDrawables();
            fired = 0;
            state.ResumeTiming();
        }
    }
}

// onScoreboardOpen: enabled, not always on, registers render.
void BM_EventScoreboardOpened(benchmark::State& state) { fireEvent(state, "scoreboard-opened", false); }
// onScoreboardClose: enabled, not always on, removes the drawables.
void BM_EventScoreboardClosed(benchmark::State& state) { fireEvent(state, "scoreboard-closed", false); }
// onGameStart, always on: registers render after one pair of reads.
void BM_EventGameStartedAlwaysOn(benchmark::State& state) { fireEvent(state, "game-started", true); }
// onGameStart, not always on: reads the switches twice and removes the drawables.
void BM_EventGameStarted(benchmark::State& state) { fireEvent(state, "game-started", false); }
// onGameLeave: enabled, removes the drawables.
void BM_EventLoadingScreen(benchmark::State& state) { fireEvent(state, "loading-screen", false); }

BENCHMARK(BM_EventScoreboardOpened);
BENCHMARK(BM_EventScoreboardClosed);
BENCHMARK(BM_EventGameStartedAlwaysOn);
BENCHMARK(BM_EventGameStarted);
BENCHMARK(BM_EventLoadingScreen);

}  // namespace
