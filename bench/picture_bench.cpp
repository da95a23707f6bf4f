// One 1920x1080 game-screen picture with the overlay on it: painting, encoding, and both, in CPU time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "host/canvas/raster_canvas.h"
#include "host/picture/png_writer.h"

namespace {

using korvel::canvas::RasterCanvas;
using korvel::picture::Picture;

constexpr Vector2 kFullHd{1920, 1080};

// The overlay as the module draws it with the defaults and eight players.
void drawOverlay(RasterCanvas& canvas) {
    static const std::vector<std::string> rows{"Alpha: 41.33", "Kestrel_77: 65.17",      "NightOwl: 54.82",
                                               "Bravo: 35.63", "xX_Turbo_Xx: 4.07",      "Moonlight Dr...: 89.55",
                                               "Zed: 41.33",   "CarBallChamp...: 100.00"};
    canvas.beginFrame(0);
    canvas.setColor({0, 0, 0, 173});
    canvas.drawRect({1670, 0}, {1970, 250});
    canvas.setPosition({1685, 15});
    canvas.setColor({255, 255, 255, 255});
    canvas.drawString("Korvel Rating", 2.0F, 2.0F);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        canvas.setPosition({1685, 50 + 20 * static_cast<int>(i)});
        canvas.drawString(rows[i], 1.5F, 1.5F);
    }
}

std::unique_ptr<RasterCanvas> makeCanvas(benchmark::State& state) {
    auto made = RasterCanvas::create(kFullHd);
    if (!made) {
        state.SkipWithError(made.error().c_str());
        return nullptr;
    }
    return std::move(made.value());
}

// Pitch, box and texts blended into pixels.
void BM_PicturePaint(benchmark::State& state) {
    auto canvas = makeCanvas(state);
    if (!canvas) return;
    for (auto _ : state) {
        drawOverlay(*canvas);
        auto picture = canvas->picture();
        benchmark::DoNotOptimize(picture);
    }
}

// The PNG file's bytes for a painted picture; the counter is the file's size.
void BM_PictureEncodePng(benchmark::State& state) {
    auto canvas = makeCanvas(state);
    if (!canvas) return;
    drawOverlay(*canvas);
    const Picture picture = canvas->picture().value();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto encoded = korvel::picture::encodePng(picture);
        bytes = encoded ? encoded.value().size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

// What one snapshot costs: paint, then encode.
void BM_PictureWhole(benchmark::State& state) {
    auto canvas = makeCanvas(state);
    if (!canvas) return;
    for (auto _ : state) {
        drawOverlay(*canvas);
        auto encoded = korvel::picture::encodePng(canvas->picture().value());
        benchmark::DoNotOptimize(encoded);
    }
}

BENCHMARK(BM_PicturePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureEncodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureWhole)->Unit(benchmark::kMillisecond);

}  // namespace
