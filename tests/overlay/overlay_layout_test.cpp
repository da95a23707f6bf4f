// Where the overlay's box, title and rows go, the box's opacity, and when nothing is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/overlay/overlay_frame.h"

namespace {

using namespace korvel::test;

// The box start is canvas size x percentage / 100, truncated. The end is start plus width and
// height, 300 and 250 by default, and neither is clamped. The title sits 15 pixels right of and
// below the start. The first row is at start y + 50, at the title's x.
TEST(OverlayLayout, BoxTitleAndFirstRowFollowTheSettings) {
    // Worked example from the fractional case: 1920 x 87.9 / 100 = 1687.68 becomes 1687, and 1080
    // x 10 / 100 = 108. That puts the title at (1702, 123) and the row at y 158. Negative
    // percentages give negative corners: 1000 x -0.5 / 100 = -5.
    const PlacementCase cases[] = {
        // Reaches 50 pixels past the right edge with the defaults.
        {"defaults on 1920x1080", {}, {1920, 1080}, {1670, 0}, {1970, 250}, {1685, 15}, {50}},
        // 333 x 0.87 is a little under 290: truncated, not rounded.
        {"defaults on 333 wide", {}, {333, 200}, {289, 0}, {589, 250}, {304, 15}, {50}},
        {"centre", {{"kr_bgX", "50"}, {"kr_bgY", "50"}}, {1920, 1080}, {960, 540}, {1260, 790}, {975, 555}, {590}},
        {"fractional percentages",
         {{"kr_bgX", "87.9"}, {"kr_bgY", "10"}},
         {1920, 1080},
         {1687, 108},
         {1987, 358},
         {1702, 123},
         {158}},
        {"negative and zero size passed unchanged",
         {{"kr_bgWidth", "-100"}, {"kr_bgHeight", "0"}},
         {1920, 1080},
         {1670, 0},
         {1570, 0},
         {1685, 15},
         {50}},
        {"negative percentages",
         {{"kr_bgX", "-10"}, {"kr_bgY", "-0.5"}},
         {1000, 1000},
         {-100, -5},
         {200, 245},
         {-85, 10},
         {45}},
        {"size from the settings",
         {{"kr_bgWidth", "500"}, {"kr_bgHeight", "40"}, {"kr_bgX", "0"}},
         {800, 600},
         {0, 0},
         {500, 40},
         {15, 15},
         {50}},
    };
    // Each case draws in its own harness, and a failure is traced by the case's name.
    for (const auto& c : cases) expectPlacement(c);
}

TEST(OverlayLayout, OpacityIsTheLowEightBits) {
    struct Case {
        const char* opacity;
        int alpha;
    };
    // The setting is read as an integer, so 172.9 becomes 172. Only the low byte is kept: 300 -
    // 256 = 44, 256 and 0 give 0, and -1 and 511 both give 255.
    const Case cases[] = {{"173", 173}, {"255", 255}, {"256", 0},   {"300", 44},
                          {"0", 0},     {"-1", 255},  {"511", 255}, {"172.9", 172}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("kr_bgOpacity ") + c.opacity);
        const Overlay overlay = readOverlay(drawOnce({{{"kr_bgOpacity", c.opacity}}, {}}));
        EXPECT_EQ(overlay.boxAlpha, c.alpha);
    }
}

// Without going online, each registered draw asks IsInOnlineGame once and stops before any canvas
// call. Firing scoreboard-opened twice gives two registrations, so two queries appear.
TEST(OverlayLayout, NothingAtAllOutsideAnOnlineGame) {
    for (const int registrations : {1, 2}) {
        SCOPED_TRACE(std::to_string(registrations) + " registrations");
        PluginHarness harness;
        harness.setPlayers({player("Alpha", 0, 1, 1, 1, 1), player("Bravo", 1)});
        for (int i = 0; i < registrations; ++i) harness.fire("scoreboard-opened");
        harness.trace().clear();
        EXPECT_TRUE(harness.frame().empty()) << "the canvas gets no call";
        EXPECT_EQ(harness.trace().entries(), std::vector<std::string>(registrations, "IsInOnlineGame"));
    }
}

// The default setup has no presets, no players and a 1920x1080 canvas.
TEST(OverlayLayout, AnEmptyGameDrawsBoxAndTitleOnly) {
    const Overlay overlay = readOverlay(drawOnce({}));
    EXPECT_EQ(overlay.boxStart, (Point{1670, 0}));
    EXPECT_TRUE(overlay.rows.empty());
}

// A second event while the overlay is already shown adds a second registration. Each frame then
// draws two identical copies, one after the other.
TEST(OverlayLayout, TwoRegistrationsDrawTheSameOverlayTwice) {
    PluginHarness harness;
    harness.setOnline(true);
    harness.setPlayers({player("Alpha", 0, 2, 1, 3, 4), player("Bravo", 1, 3, 0, 1, 9)});
    harness.fire("match-ended");
    const auto once = harness.frame();
    harness.fire("scoreboard-opened");
    const auto twice = harness.frame();
    ASSERT_EQ(twice.size(), 2 * once.size());
    const std::string single = korvel::canvas::formatDrawLog(once);
    EXPECT_EQ(korvel::canvas::formatDrawLog(twice), single + single);
    EXPECT_EQ(readOverlay(once).rows.size(), 2U);
}

// Nothing is cached between frames. With kr_bgX at 50 the box moves to 1920 x 0.5 = 960. Alpha's
// 41.33 is the all-zero rating. Bravo's 2000 goals become goals against for Alpha, which gives
// half of 100/28, about 1.79.
TEST(OverlayLayout, EveryFrameReadsSettingsAndStatisticsAfresh) {
    PluginHarness harness;
    harness.setOnline(true);
    harness.setPlayers({player("Alpha", 0), player("Bravo", 1)});
    harness.fire("match-ended");
    const Overlay first = readOverlay(harness.frame());
    harness.setSetting("kr_bgX", "50");
    harness.setSetting("kr_bgOpacity", "255");
    // editPlayers gives write access to the host's match players. Index 1 is Bravo.
    harness.host().match().editPlayers()[1].goals = 2000;
    const Overlay second = readOverlay(harness.frame());
    EXPECT_EQ(first.boxStart, (Point{1670, 0}));
    EXPECT_EQ(second.boxStart, (Point{960, 0}));
    EXPECT_EQ(second.boxAlpha, 255);
    ASSERT_EQ(second.rows.size(), 2U);
    EXPECT_EQ(first.rows[0].text, "Alpha: 41.33");
    EXPECT_EQ(second.rows[0].text, "Alpha: 1.79");
    // And back: nothing of the earlier frames is remembered.
    harness.setSetting("kr_bgX", "87.0");
    harness.host().match().editPlayers()[1].goals = 0;
    const auto third = harness.frame();
    EXPECT_EQ(readOverlay(third).rows, first.rows);
    EXPECT_EQ(readOverlay(third).boxStart, first.boxStart);
}

}  // namespace
