// Test live_feed.cpp and the rater borrowed over it: the live match's frames on the overlay's board while
// a match is open, the saved end again after it, the session's live part, and plugin work on the runner's
// one thread with the defaults held for ratings.
#include <gtest/gtest.h>

#include <thread>

#include "host/watch/live_feed.h"
#include "tests/feed_run/feed_items.h"
#include "tests/support/eventually.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

constexpr std::string_view kGuid = "0F3A9C1E5B7D42A8A1C2D3E4F5061728";

std::string firstRect(const std::vector<canvas::DrawCall>& calls) {
    for (const canvas::DrawCall& call : calls) {
        if (call.kind == canvas::DrawCall::Kind::Rect) return canvas::formatDrawCall(call);
    }
    return "none";
}

TEST(WatchLiveFeed, TheLiveMatchWhileOpenThenTheSavedEndAndRatingsOnTheRunnersThread) {
    watch::LiveSession session(std::chrono::minutes(30), {1280, 720});
    canvas::DrawCall saved;
    saved.kind = canvas::DrawCall::Kind::Text;
    saved.text = "Saved: 1.00";
    saved.xScale = saved.yScale = 1.5F;
    session.overlay().showSaved({saved});

    auto owned = std::make_unique<QueuedSource>();
    QueuedSource* source = owned.get();
    watch::LiveFeedSetup setup;
    setup.modulePath = pluginModulePath();
    setup.canvas = {1280, 720};
    setup.settings = {{"kr_bgX", "10"}};
    auto live = watch::LiveFeed::start(setup, std::move(owned), session);
    ASSERT_TRUE(live) << live.error();
    EXPECT_FALSE((*live)->matchOpen());
    EXPECT_NE(session.overlay().current().json.find("\"source\":\"saved\""), std::string::npos);

    source->push(feed_run::FeedStatus{feed_run::FeedStatus::State::connected, "127.0.0.1:49123", "", 0.0});
    source->push(eventOnly("MatchCreated", kGuid));
    source->push(eventOnly("MatchInitialized", kGuid));
    source->push(eventOnly("MatchEnded", kGuid));  // the overlay shows at a match's end
    source->push(updateState(kGuid, {playerText("Ann", 0, 1, 2), playerText("Bo", 1, 0, 0, "Steam|2|0")}, 0, 1, 0));
    // Ann: goals 1, shots 2 against nothing; Bo: nothing against 1 goal and 2 shots (korvel-host model).
    const std::vector<std::string> rows{"Ann: 45.18", "Bo: 33.00"};
    ASSERT_TRUE(eventually([&] {
        const std::optional<watch::LiveView> view = session.view().live;
        return view && view->rows == rows;
    }));
    EXPECT_TRUE((*live)->matchOpen());
    EXPECT_EQ(session.view().live->feed, "connected");
    const std::string json = session.overlay().current().json;
    EXPECT_NE(json.find(R"("source":"live","canvas":[1280,720])"), std::string::npos) << json;
    EXPECT_NE(json.find(R"({"call":"rect","from":[128,0],"to":[428,250]})"), std::string::npos) << json;
    EXPECT_NE(session.sessionJson().find(R"("live":{"feed":"connected","clock":)"), std::string::npos);

    // A rating borrowed over the runner: its work runs on the runner's thread, with the defaults held.
    auto rater = rating::ReplayRater::borrow((*live)->caller());
    std::thread::id worker;
    ASSERT_TRUE(
        (*live)->caller()([&](core::HostState&, session::PluginSession&) { worker = std::this_thread::get_id(); }));
    EXPECT_NE(worker, std::this_thread::get_id());
    rating::ViewerSetup defaults;
    defaults.defaults = true;
    auto drawn = rater->drawMatchEnd({{"Cy", 0, 1, 0, 0, 1}}, defaults);
    ASSERT_TRUE(drawn) << drawn.error();
    EXPECT_EQ(firstRect(*drawn), "rect 1670 0 1970 250");

    source->push(eventOnly("MatchDestroyed", kGuid));
    ASSERT_TRUE(eventually([&] { return !(*live)->matchOpen(); }));
    (*live)->refresh();
    EXPECT_NE(session.overlay().current().json.find(R"("source":"saved")"), std::string::npos);
    EXPECT_NE(session.overlay().current().json.find("Saved: 1.00"), std::string::npos);

    ASSERT_TRUE((*live)->stop());
    EXPECT_FALSE(rater->drawMatchEnd({}, defaults)) << "no plugin to call once the runner has stopped";
}

}  // namespace
}  // namespace korvel::test
