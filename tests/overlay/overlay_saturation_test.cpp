// Integer steps of the overlay stop at the signed 32-bit limits instead of overflowing.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/overlay/overlay_frame.h"

namespace {

using namespace korvel::test;
using korvel::core::Player;

TEST(OverlaySaturation, BoxAndTextPositionsStopAtTheLimits) {
    const PlacementCase cases[] = {
        {"kr_bgX 1e30", {{"kr_bgX", "1e30"}}, {1920, 1080}, {INT_MAX, 0}, {INT_MAX, 250}, {INT_MAX, 15}, {50}},
        {"kr_bgX -1e30",
         {{"kr_bgX", "-1e30"}},
         {1920, 1080},
         {INT_MIN, 0},
         {INT_MIN + 300, 250},
         {INT_MIN + 15, 15},
         {50}},
        {"kr_bgX inf", {{"kr_bgX", "inf"}}, {1920, 1080}, {INT_MAX, 0}, {INT_MAX, 250}, {INT_MAX, 15}, {50}},
        {"kr_bgX nan gives 0", {{"kr_bgX", "nan"}}, {1920, 1080}, {0, 0}, {300, 250}, {15, 15}, {50}},
        // 0 x infinity is NaN.
        {"kr_bgX inf on a canvas 0 wide", {{"kr_bgX", "inf"}}, {0, 1080}, {0, 0}, {300, 250}, {15, 15}, {50}},
        {"kr_bgY 1e30",
         {{"kr_bgY", "1e30"}},
         {1920, 1080},
         {1670, INT_MAX},
         {1970, INT_MAX},
         {1685, INT_MAX},
         {INT_MAX, INT_MAX}},
        {"kr_bgY -1e30 and the lowest height",
         {{"kr_bgY", "-1e30"}, {"kr_bgHeight", "-2147483648"}},
         {1920, 1080},
         {1670, INT_MIN},
         {1970, INT_MIN},
         {1685, INT_MIN + 15},
         {INT_MIN + 50, INT_MIN + 70}},
        {"the largest width",
         {{"kr_bgWidth", "2147483647"}},
         {1920, 1080},
         {1670, 0},
         {INT_MAX, 250},
         {1685, 15},
         {50}},
        // Inside the range the sums are exact, up to the limit itself.
        {"the largest width from the left edge",
         {{"kr_bgWidth", "2147483647"}, {"kr_bgX", "0"}},
         {1920, 1080},
         {0, 0},
         {INT_MAX, 250},
         {15, 15},
         {50}},
        // The width converts to 2^31 in single precision: one past the range.
        {"a canvas INT_MAX wide at 100%",
         {{"kr_bgX", "100"}},
         {INT_MAX, 1080},
         {INT_MAX, 0},
         {INT_MAX, 250},
         {INT_MAX, 15},
         {50}},
        // -2^31 is the lowest value in range and converts exactly.
        {"a canvas INT_MAX wide at -100%",
         {{"kr_bgX", "-100"}},
         {INT_MAX, 1080},
         {INT_MIN, 0},
         {INT_MIN + 300, 250},
         {INT_MIN + 15, 15},
         {50}},
        // 2147483520 is a single-precision value: the left edge is exact, the right edge stops at the limit.
        {"the largest exact left edge",
         {{"kr_bgX", "100"}},
         {2147483520, 1080},
         {2147483520, 0},
         {INT_MAX, 250},
         {2147483535, 15},
         {50}},
        // Rows run into the limit one by one: 2147483570 + 20 i.
        {"rows reaching the limit",
         {{"kr_bgY", "100"}},
         {1920, 2147483520},
         {1670, 2147483520},
         {1970, INT_MAX},
         {1685, 2147483535},
         {2147483570, 2147483590, 2147483610, 2147483630, INT_MAX, INT_MAX}},
    };
    for (const auto& c : cases) expectPlacement(c);
}

TEST(OverlaySaturation, TeamTotalsStopAtTheLimits) {
    struct Case {
        const char* name;
        std::vector<Player> team0;
        const char* opponentRow;  // the team-1 player's row, rated against team 0's totals
    };
    const Case cases[] = {
        // INT_MAX goals in total read as 2^31 in single precision: defense at its floor.
        {"one player INT_MAX goals", {player("A", 0, INT_MAX)}, "Z: 1.79"},
        {"two players INT_MAX goals", {player("A", 0, INT_MAX), player("B", 0, INT_MAX)}, "Z: 1.79"},
        {"two players INT_MIN goals", {player("A", 0, INT_MIN), player("B", 0, INT_MIN)}, "Z: 51.79"},
        {"goals just inside the range", {player("A", 0, INT_MAX - 1), player("B", 0, 1)}, "Z: 1.79"},
        {"shots beyond the range", {player("A", 0, 0, 0, 0, INT_MAX), player("B", 0, 0, 0, 0, INT_MAX)}, "Z: 1.79"},
        {"shots below the range", {player("A", 0, 0, 0, 0, INT_MIN), player("B", 0, 0, 0, 0, -1)}, "Z: 51.79"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Player> players = c.team0;
        players.push_back(player("Z", 1));
        const Overlay overlay = readOverlay(drawOnce({{}, players}));
        ASSERT_EQ(overlay.rows.size(), players.size());
        EXPECT_EQ(overlay.rows.back().text, c.opponentRow);
    }
}

}  // namespace
