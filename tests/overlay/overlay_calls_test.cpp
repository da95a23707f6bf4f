// One overlay frame call for call: the draw log and the SDK calls in their exact order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/overlay/overlay_frame.h"

namespace {

using namespace korvel::test;

// Rows follow the array order for team 0 and 1 only, so the team-255 player gets no row and
// Charlie comes last. The spectator's 5 goals and 5 shots are not counted either: Alpha's 65.17 is
// the worked rating for goals 2, assists 1, saves 3 and shots 4, played against Bravo's 3 goals
// and 9 shots. The box runs from 1920 x 0.87 = 1670 to 300 wide and 250 high. The title sits 15
// pixels in from the box corner, and rows start at y 50, 20 apart.
TEST(OverlayCalls, DrawLogOfTheDefaultOverlay) {
    const auto calls = drawOnce({{},
                                 {player("Alpha", 0, 2, 1, 3, 4), player("Bravo", 1, 3, 0, 1, 9),
                                  player("Spectator", 255, 5, 0, 0, 5), player("Charlie", 0)}});
    EXPECT_EQ(korvel::canvas::formatDrawLog(calls),
              "size 1920 1080\n"
              "color 0 0 0 173\n"
              "rect 1670 0 1970 250\n"
              "position 1685 15\n"
              "color 255 255 255 255\n"
              "text 2 2 \"Korvel Rating\"\n"
              "position 1685 50\n"
              "text 1.5 1.5 \"Alpha: 65.17\"\n"
              "position 1685 70\n"
              "text 1.5 1.5 \"Bravo: 61.09\"\n"
              "position 1685 90\n"
              "text 1.5 1.5 \"Charlie: 12.57\"\n");
}

TEST(OverlayCalls, OneFrameMakesTheseSdkCallsInOrder) {
    PluginHarness harness;
    harness.setOnline(true);
    harness.setPlayers({player("Alpha", 0, 2, 1, 3, 4), player("Zed", 255, 1, 1, 1, 1)});
    harness.fire("match-ended");
    // The trace is emptied so that only the frame's own calls are compared, not those made by load
    // or the event.
    harness.trace().clear();
    harness.frame();
    // Zed, on team 255, is fetched and asked its team, then skipped in both passes. After the last
    // index, Count is asked once more and the loop ends. The canvas size is read between the
    // position settings and the size settings. The name's string wrapper is released before that
    // player's statistics are read.
    const std::vector<std::string> expected{
        "IsInOnlineGame",
        "GetOnlineGame",
        "GetPRIs",
        "release ServerWrapper",  // the game goes before the first setting is read; the array stays
        "getCvar kr_bgX",
        "getFloatValue kr_bgX",
        "release CVarWrapper kr_bgX",
        "getCvar kr_bgY",
        "getFloatValue kr_bgY",
        "release CVarWrapper kr_bgY",
        "GetSize",
        "getCvar kr_bgWidth",
        "getIntValue kr_bgWidth",
        "release CVarWrapper kr_bgWidth",
        "getCvar kr_bgHeight",
        "getIntValue kr_bgHeight",
        "release CVarWrapper kr_bgHeight",
        "getCvar kr_bgOpacity",
        "getIntValue kr_bgOpacity",
        "release CVarWrapper kr_bgOpacity",
        "SetColor 0 0 0 173",
        "DrawRect 1670 0 1970 250",
        "SetPosition 1685 15",
        "SetColor 255 255 255 255",
        "DrawString \"Korvel Rating\" 2 2",
        // Totals: the count is asked again before every player.
        "Count",
        "Get 0",
        "GetTeamNum",
        "GetMatchGoals",
        "GetMatchShots",
        "Count",
        "Get 1",
        "GetTeamNum",
        "Count",
        // Ratings.
        "Count",
        "Get 0",
        "GetTeamNum",
        "GetPlayerName",
        "ToString",
        "release UnrealStringWrapper",
        "GetMatchGoals",
        "GetMatchShots",
        "GetMatchAssists",
        "GetMatchSaves",
        "Count",
        "Get 1",
        "GetTeamNum",
        "Count",
        // Rows.
        "SetPosition 1685 50",
        "DrawString \"Alpha: 82.55\" 1.5 1.5",
        "release ArrayWrapper",
    };
    // The whole sequence is compared at once, so an extra, missing or reordered call fails the
    // test.
    EXPECT_EQ(harness.trace().entries(), expected);
}

// Each trace entry is searched for both setting names, so reading either switch anywhere in the
// frame fails.
TEST(OverlayCalls, RenderReadsNeitherSwitch) {
    PluginHarness harness;
    harness.setOnline(true);
    harness.fire("match-ended");
    harness.trace().clear();
    harness.frame();
    for (const auto& entry : harness.trace().entries()) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(entry.find("kr_enableBool"), std::string::npos);
        EXPECT_EQ(entry.find("kr_alwaysOn"), std::string::npos);
    }
}

}  // namespace
