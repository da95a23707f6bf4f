// One small golden picture of the overlay over the pitch, compared with a tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/picture/png_writer.h"
#include "tests/canvas/picture_facts.h"
#include "tests/support/plugin_harness.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

// Set KORVEL_UPDATE_GOLDENS=1 to write the pictures as the new goldens instead of comparing.
bool updatingGoldens() {
    const char* flag = std::getenv("KORVEL_UPDATE_GOLDENS");
    return flag != nullptr && std::string(flag) == "1";
}

// Pixels whose largest channel difference passes `threshold`, and the mean difference over all channels.
struct Closeness {
    long farPixels = 0;
    double meanDifference = 0.0;
};

Closeness compare(const picture::Picture& a, const picture::Picture& b, int threshold) {
    Closeness closeness;
    double total = 0.0;
    for (std::size_t i = 0; i < a.bytes().size(); i += 4) {
        int largest = 0;
        for (std::size_t channel = 0; channel < 4; ++channel) {
            const int difference = std::abs(int{a.bytes()[i + channel]} - int{b.bytes()[i + channel]});
            largest = std::max(largest, difference);
            total += difference;
        }
        if (largest > threshold) ++closeness.farPixels;
    }
    closeness.meanDifference = total / static_cast<double>(a.bytes().size());
    return closeness;
}

void expectMatchesGolden(const picture::Picture& picture, const std::string& name) {
    const auto golden = sourceDir() / "tests" / "canvas" / "goldens" / (name + ".png");
    if (updatingGoldens()) {
        auto written = picture::writePng(picture, golden);
        ASSERT_TRUE(written) << written.error();
        std::cout << "updated golden " << golden.string() << "\n";
        return;
    }
    auto expected = picture::readPng(golden);
    ASSERT_TRUE(expected) << expected.error() << " (KORVEL_UPDATE_GOLDENS=1 writes it)";
    bool same = expected->width() == picture.width() && expected->height() == picture.height();
    std::string why = "size " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) + ", golden " +
                      std::to_string(expected->width()) + "x" + std::to_string(expected->height());
    if (same) {
        // Room for a renderer that rounds a blend or an edge differently; not for moved or missing shapes.
        const Closeness closeness = compare(picture, expected.value(), 24);
        const long allowed = static_cast<long>(picture.bytes().size() / 4 / 500);
        same = closeness.farPixels <= allowed && closeness.meanDifference < 0.5;
        why = std::to_string(closeness.farPixels) + " pixels differ by more than 24 (allowed " +
              std::to_string(allowed) + "), mean difference " + std::to_string(closeness.meanDifference);
    }
    if (same) return;
    const auto actual = binDir().parent_path() / "test-output" / (name + ".actual.png");
    auto written = picture::writePng(picture, actual);
    ADD_FAILURE() << name << " differs from " << golden.string() << ": " << why << "; the picture made is "
                  << (written ? actual.string() : written.error()) << " (KORVEL_UPDATE_GOLDENS=1 refreshes)";
}

TEST(GoldenPicture, OverlayOnASmallScreen) {
    // A 480 x 270 screen with the box moved into view, three players, one long name cut mid-character.
    // The golden is written by the code (KORVEL_UPDATE_GOLDENS=1); it was checked once by eye against
    // values worked out apart from it: the box at 30% and 4% of the screen (144, 10), 300 x 130; the rows
    // 66.01, 45.44 and 46.10 from a numpy.float32 run of the model; the name cut after 12 bytes, inside "å".
    PluginHarness harness({{"kr_bgX", "30"}, {"kr_bgY", "4"}, {"kr_bgHeight", "130"}, {"kr_bgOpacity", "190"}}, false);
    harness.setOnline(true);
    harness.setPlayers({{"Alpha", 0, 2, 1, 0, 4},
                        {"No\xC3\xAB"
                         "l \xC3\x98"
                         "deg\xC3\xA5"
                         "rden",
                         1, 1, 0, 3, 2},
                        {"Charlie", 0, 0, 1, 1, 1}});
    harness.fire("scoreboard-opened");
    auto canvas = makeRasterCanvas(Vector2{480, 270});
    ASSERT_NE(canvas, nullptr);
    canvas->beginFrame(0);
    harness.session().drawFrame(*canvas);
    expectMatchesGolden(paint(*canvas), "overlay_480x270");
}

}  // namespace
}  // namespace korvel::test
