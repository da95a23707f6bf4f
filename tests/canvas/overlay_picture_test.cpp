// Pixel facts of the plugin's overlay as the raster canvas paints it over the pitch.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/canvas/picture_facts.h"
#include "tests/support/plugin_harness.h"

namespace korvel::test {
namespace {

constexpr Vector2 kScreen{1920, 1080};
constexpr int kOpacity = 173;  // kr_bgOpacity's default

std::vector<core::Player> threePlayers() {
    return {{"Alpha", 0, 2, 1, 0, 4}, {"Bravo", 1, 1, 0, 3, 2}, {"Charlie", 0, 0, 1, 1, 1}};
}

// One frame of the real module after a match end (default settings), and the bare pitch under it.
class OverlayPicture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        PluginHarness harness({}, false);
        harness.setOnline(true);
        harness.setPlayers(threePlayers());
        harness.fire("match-ended");
        auto canvas = makeRasterCanvas(kScreen);
        ASSERT_NE(canvas, nullptr);
        canvas->beginFrame(0);
        harness.session().drawFrame(*canvas);
        overlay_ = new picture::Picture(paint(*canvas));
        bare_ = new picture::Picture(barePitch(kScreen));
    }
    static void TearDownTestSuite() {
        delete overlay_;
        delete bare_;
    }
    static const picture::Picture& overlay() { return *overlay_; }
    static const picture::Picture& bare() { return *bare_; }

private:
    static inline picture::Picture* overlay_ = nullptr;
    static inline picture::Picture* bare_ = nullptr;
};

TEST_F(OverlayPicture, BoxBlendsBlackAtItsOpacityOverTheGame) {
    struct Point {
        int x;
        int y;
    };
    // Inside the box, below the three rows, away from any text; the last one is the box's corner pixel.
    for (const Point point : {Point{1672, 130}, Point{1800, 200}, Point{1919, 249}, Point{1700, 5}}) {
        SCOPED_TRACE(std::to_string(point.x) + "," + std::to_string(point.y));
        const base::Rgba under = bare().at(point.x, point.y);
        const base::Rgba shown = overlay().at(point.x, point.y);
        const auto blend = [](int background) { return background * (255 - kOpacity) / 255.0; };
        EXPECT_NEAR(shown.red, blend(under.red), 1.5) << colorText(under) << " -> " << colorText(shown);
        EXPECT_NEAR(shown.green, blend(under.green), 1.5) << colorText(under) << " -> " << colorText(shown);
        EXPECT_NEAR(shown.blue, blend(under.blue), 1.5) << colorText(under) << " -> " << colorText(shown);
        EXPECT_EQ(shown.alpha, 255);
        EXPECT_GT(under.red + under.green + under.blue, 60) << "the point should lie on a visible background";
    }
}

TEST_F(OverlayPicture, EverythingDrawnLiesInTheBoxWhichRunsToTheRightEdge) {
    // The box spans (1670, 0) to (1970, 250): cut at the canvas's right edge, 1920.
    const Difference difference = differ(overlay(), bare());
    EXPECT_EQ(difference.left, 1670) << describe(difference);
    EXPECT_EQ(difference.top, 0) << describe(difference);
    EXPECT_EQ(difference.right, 1920) << describe(difference);
    EXPECT_EQ(difference.bottom, 250) << describe(difference);
    // Every pixel of the box is changed: a rectangle 250 x 250 with nothing left over.
    EXPECT_EQ(difference.count, 250L * 250L) << describe(difference);
}

TEST_F(OverlayPicture, BoxEdgesAreOnTheExpectedPixels) {
    struct Edge {
        int insideX, insideY, outsideX, outsideY;
    };
    const Edge edges[] = {
        {1670, 120, 1669, 120},  // left edge
        {1670, 249, 1670, 250},  // bottom edge
        {1919, 249, 1919, 250},  // bottom-right corner at the canvas edge
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(std::to_string(edge.insideX) + "," + std::to_string(edge.insideY));
        EXPECT_NE(colorText(overlay().at(edge.insideX, edge.insideY)),
                  colorText(bare().at(edge.insideX, edge.insideY)));
        EXPECT_EQ(colorText(overlay().at(edge.outsideX, edge.outsideY)),
                  colorText(bare().at(edge.outsideX, edge.outsideY)));
    }
}

TEST_F(OverlayPicture, TitleAndRowsShowWhiteTextWhereTheyArePlaced) {
    // Title at (1685, 15), 2 x 13 px high; rows at (1685, 50 + 20 i), 1.5 x 13 px high.
    EXPECT_GT(brightPixels(overlay(), 1685, 15, 1919, 15 + 26), 150);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_GT(brightPixels(overlay(), 1685, 50 + 20 * row, 1919, 50 + 20 * row + 20), 80);
    }
    // Nothing white above the title, left of the text column or below the last row.
    EXPECT_EQ(brightPixels(overlay(), 1670, 0, 1920, 15), 0);
    EXPECT_EQ(brightPixels(overlay(), 1670, 0, 1684, 250), 0);
    EXPECT_EQ(brightPixels(overlay(), 1670, 50 + 20 * 3 + 2, 1920, 250), 0);
}

TEST(OverlayPictureOffline, NothingIsDrawnOutsideAnOnlineGame) {
    PluginHarness harness({}, false);
    harness.setOnline(false);
    harness.setPlayers(threePlayers());
    harness.fire("match-ended");
    ASSERT_EQ(harness.drawables(), 1U) << "the overlay should be registered and called";
    auto canvas = makeRasterCanvas(kScreen);
    ASSERT_NE(canvas, nullptr);
    canvas->beginFrame(0);
    harness.session().drawFrame(*canvas);
    const Difference difference = differ(paint(*canvas), barePitch(kScreen));
    EXPECT_EQ(difference.count, 0) << describe(difference);
}

}  // namespace
}  // namespace korvel::test
