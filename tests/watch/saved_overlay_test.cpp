// Test saved_overlay.cpp and the rater's viewer frame: the saved settings and canvas reach the plugin's
// drawing for the overlay only, and ratings afterwards draw with the defaults again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "host/watch/live_session.h"
#include "host/watch/match_line.h"
#include "host/watch/saved_overlay.h"
#include "host/watch/watch_pages.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

// Returns the formatted text of the first Rect call in the list, or "none" when the list has no
// rect, so a test can compare the whole rectangle as one string.
std::string firstRect(const std::vector<canvas::DrawCall>& calls) {
    for (const canvas::DrawCall& call : calls) {
        if (call.kind == canvas::DrawCall::Kind::Rect) return canvas::formatDrawCall(call);
    }
    return "none";
}

// The settings file moves the background to kr_bgX 10 and widens it to 320, so the expected rect
// runs from x 128 to 448 (128 plus 320) on the 1280-wide canvas.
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
    match.endArray = {core::Player{"Ava", 0, 1, 0, 0, 0}};
    watch::OverlayBoard board({1280, 720});
    // The overlay takes the rater, the canvas size and the settings path, and show() draws the
    // match's end into the board, whose current() JSON holds the calls.
    watch::SavedOverlay overlay(**rater, {1280, 720}, folder / "settings.cfg");
    ASSERT_TRUE(overlay.show(match, board));
    const std::string json = board.current().json;
    EXPECT_NE(json.find(R"({"call":"size","width":1280,"height":720})"), std::string::npos) << json;
    EXPECT_NE(json.find(R"({"call":"rect","from":[128,0],"to":[448,250]})"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("text":"Ava: )"), std::string::npos) << json;

    // Drawing straight through the rater after the overlay must not carry the saved settings over:
    // the expected rect is 300 wide (1670 to 1970), not the 320 the settings file asked for.
    auto rated = (*rater)->drawMatchEnd(match.endArray);
    ASSERT_TRUE(rated) << rated.error();
    EXPECT_EQ(firstRect(*rated), "rect 1670 0 1970 250") << "the defaults again, on the rating's canvas";
    // Stopping the rater is asserted, so a rater that does not shut down cleanly fails the test.
    ASSERT_TRUE((*rater)->stop());
}

// cb_BOTS_JOINING_AND_LEAVING, a 3v3 where seven players left: watch's line marks the leavers' rows with
// when they left, and the overlay of the match's end draws the six players on a team at the end.
TEST(WatchSavedOverlay, ALeaverIsMarkedInTheLineAndTheOverlayDrawsTheEndsSixRows) {
    const std::filesystem::path file =
        std::filesystem::path(KORVEL_REPLAY_CORPUS) / "cb_BOTS_JOINING_AND_LEAVING.replay";
    // The sample corpus is optional, so the test skips rather than fails when this file is absent.
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no sample corpus configured";
    test::ScratchFolder folder{"saved-overlay-rows"};
    std::ofstream(folder / "settings.cfg") << "kr_bgX \"10\"\n";
    auto rater = rating::ReplayRater::start(pluginModulePath());
    ASSERT_TRUE(rater) << rater.error();
    auto match = report::rateMatch(**rater, file);
    ASSERT_TRUE(match) << match.error();
    const std::string line = watch::matchLine(*match);
    EXPECT_NE(line.find(" | StarFax: 5.00 (left at 2:11) | "), std::string::npos) << line;
    EXPECT_NE(line.find("Sciguymjm: 82.13 | "), std::string::npos) << line;

    // The session page and its JSON mark the leaver the same way.
    watch::LiveSession session;
    session.add(*match);
    const std::string page = watch::sessionPage(session.view(), "n");
    EXPECT_NE(page.find("<bdi>StarFax</bdi> 5.00 (left at 2:11), "), std::string::npos) << page;
    EXPECT_NE(page.find("<bdi>Goose</bdi> 2.07, "), std::string::npos) << page;
    const auto sessionPlayers =
        nlohmann::json::parse(session.sessionJson()).at("session").at("recent").at(0).at("players");
    // The session JSON keeps all 13 players who appeared, leavers included; only a leaver's entry
    // has a leftAt string, and the others hold null.
    ASSERT_EQ(sessionPlayers.size(), 13U);
    EXPECT_EQ(sessionPlayers.at(6).at("leftAt"), "2:11");
    EXPECT_TRUE(sessionPlayers.at(0).at("leftAt").is_null());

    watch::OverlayBoard board({1280, 720});
    watch::SavedOverlay overlay(**rater, {1280, 720}, folder / "settings.cfg");
    ASSERT_TRUE(overlay.show(*match, board));
    const std::string json = board.current().json;
    // Counts each "call":"text" in the overlay JSON; restarting the search at at+1 counts every
    // occurrence exactly once.
    std::size_t texts = 0;
    for (std::size_t at = json.find("\"call\":\"text\""); at != std::string::npos;
         at = json.find("\"call\":\"text\"", at + 1))
        ++texts;
    // Six rows for the players still there at the end, plus one more text call.
    EXPECT_EQ(texts, 1U + 6U) << json;
    EXPECT_EQ(json.find("StarFax"), std::string::npos) << "no leaver on the end's overlay";
    ASSERT_TRUE((*rater)->stop());
}

}  // namespace
}  // namespace korvel::test
