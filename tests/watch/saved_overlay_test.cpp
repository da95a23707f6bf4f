// Test saved_overlay.cpp and the rater's viewer frame: the saved settings and canvas reach the plugin's
// drawing for the overlay only, and ratings afterwards draw with the defaults again.
#include <gtest/gtest.h>

#include <fstream>

#include "host/watch/saved_overlay.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

std::string firstRect(const std::vector<canvas::DrawCall>& calls) {
    for (const canvas::DrawCall& call : calls) {
        if (call.kind == canvas::DrawCall::Kind::Rect) return canvas::formatDrawCall(call);
    }
    return "none";
}

TEST(WatchSavedOverlay, TheViewersCanvasAndSettingsForTheOverlayOnly) {
    test::ScratchFolder folder{"saved-overlay"};
    std::ofstream(folder / "settings.cfg") << "kr_bgX \"10\"\nkr_bgWidth \"320\"\n";
    auto rater = rating::ReplayRater::start(pluginModulePath());
    ASSERT_TRUE(rater) << rater.error();
    report::MatchRecord match;
    match.file = "a.replay";
    report::PlayerLine ava;
    ava.name = "Ava";
    ava.team = 0;
    ava.goals = 1;
    match.players = {ava};
    watch::OverlayBoard board({1280, 720});
    watch::SavedOverlay overlay(**rater, {1280, 720}, folder / "settings.cfg");
    ASSERT_TRUE(overlay.show(match, board));
    const std::string json = board.current().json;
    EXPECT_NE(json.find(R"({"call":"size","width":1280,"height":720})"), std::string::npos) << json;
    EXPECT_NE(json.find(R"({"call":"rect","from":[128,0],"to":[448,250]})"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("text":"Ava: )"), std::string::npos) << json;

    auto rated = (*rater)->drawMatchEnd(watch::gamePlayers(match));
    ASSERT_TRUE(rated) << rated.error();
    EXPECT_EQ(firstRect(*rated), "rect 1670 0 1970 250") << "the defaults again, on the rating's canvas";
    ASSERT_TRUE((*rater)->stop());
}

}  // namespace
}  // namespace korvel::test
