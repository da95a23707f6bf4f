// The live runner with the real plugin: the feed's state drawn by the plugin's own render, the change counter, one thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/feed_run/drawn_rows.h"
#include "host/feed_run/live_runner.h"
#include "tests/feed_run/feed_items.h"
#include "tests/support/eventually.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

constexpr std::string_view kGuid = "0F3A9C1E5B7D42A8A1C2D3E4F5061728";

// source is pointed at the queue before ownership moves to the runner, and stays valid while the
// runner lives; on failure the error is recorded and null is returned, so callers must check it.
std::unique_ptr<feed_run::LiveRunner> startRunner(QueuedSource*& source) {
    feed_run::LiveRunnerOptions options;
    options.modulePath = pluginModulePath();
    options.settings = {{"kr_alwaysOn", "1"}};
    auto owned = std::make_unique<QueuedSource>();
    source = owned.get();
    auto runner = feed_run::LiveRunner::start(options, std::move(owned));
    EXPECT_TRUE(runner) << (runner ? "" : runner.error());
    return runner ? std::move(runner.value()) : nullptr;
}

TEST(LiveRunner, DrawsTheFeedsPlayersWithThePluginsOwnRows) {
    QueuedSource* source = nullptr;
    auto runner = startRunner(source);
    ASSERT_NE(runner, nullptr);
    std::atomic<std::uint64_t> seen{0};
    // The callback may run on the runner's thread, so the latest change number is kept in an
    // atomic.
    runner->onChange([&](std::uint64_t change) { seen.store(change); });
    source->push(feed_run::FeedStatus{feed_run::FeedStatus::State::connected, "127.0.0.1:49123", "", 0.0});
    source->push(eventOnly("MatchCreated", kGuid));
    source->push(eventOnly("MatchInitialized", kGuid));
    // Ann has 1 goal and 2 shots for blue, Bo has nothing for orange, the score is 1-0 and the
    // clock 299 s, which shows as 4:59.
    source->push(updateState(kGuid, {playerText("Ann", 0, 1, 2), playerText("Bo", 1, 0, 0, "Steam|2|0")}, 299, 1, 0));
    // Ann: goals 1, shots 2 against nothing; Bo: nothing against 1 goal and 2 shots (korvel-host model).
    const std::vector<std::string> expected{"Ann: 45.18", "Bo: 33.00"};
    // The runner drains and draws on its own thread, so the test polls until the expected rows
    // appear.
    ASSERT_TRUE(eventually([&] { return feed_run::drawnRows(runner->latest().calls) == expected; }));
    const feed_run::LiveFrame frame = runner->latest();
    EXPECT_TRUE(frame.online);
    EXPECT_EQ(frame.matchGuid, kGuid);
    EXPECT_EQ(frame.clock, "4:59");
    EXPECT_EQ(frame.feedState, "connected");
    EXPECT_EQ(frame.change, runner->changeCount());
    EXPECT_TRUE(eventually([&] { return seen.load() == frame.change; }));

    // Frames go on; the drawing stays the same, so the counter does not move.
    const std::uint64_t drawn = runner->framesDrawn();
    // Waiting five more frames shows drawing continued while the counter stayed still.
    ASSERT_TRUE(eventually([&] { return runner->framesDrawn() >= drawn + 5; }));
    EXPECT_EQ(runner->changeCount(), frame.change);

    // The match is left: the loading screen removes the overlay and the frame draws nothing.
    source->push(eventOnly("MatchDestroyed", kGuid));
    // MatchDestroyed changes the drawing, so the counter must move past the last frame's value.
    ASSERT_TRUE(eventually([&] { return runner->changeCount() > frame.change; }));
    EXPECT_TRUE(eventually([&] { return feed_run::drawnRows(runner->latest().calls).empty(); }));
    EXPECT_FALSE(runner->latest().online);
    EXPECT_TRUE(runner->stop());
}

TEST(LiveRunner, ARateOutsideItsRangeIsRefused) {
    feed_run::LiveRunnerOptions options;
    options.modulePath = pluginModulePath();
    // A rate of 0 is outside the accepted range, which runs above 0 and up to 1000 frames a
    // second.
    options.framesPerSecond = 0.0;
    auto runner = feed_run::LiveRunner::start(options, std::make_unique<QueuedSource>());
    ASSERT_FALSE(runner);
    EXPECT_EQ(runner.error(), "the frame rate must be above 0 and at most 1000 a second");
}

TEST(LiveRunner, AModuleThatDoesNotLoadIsTheError) {
    feed_run::LiveRunnerOptions options;
    options.modulePath = binDir() / "no-such-module.so";
    auto runner = feed_run::LiveRunner::start(options, std::make_unique<QueuedSource>());
    ASSERT_FALSE(runner);
    EXPECT_NE(runner.error().find("no-such-module"), std::string::npos) << runner.error();
}

TEST(DrawnRows, AreTheTextsBetweenTheTitleAndTheNextTitle) {
    using Kind = canvas::DrawCall::Kind;
    const auto text = [](std::string t) {
        canvas::DrawCall call;
        call.kind = Kind::Text;
        call.text = std::move(t);
        return call;
    };
    // The first, default call is not text and is ignored; the rows are the texts after the first
    // title up to the next title, so the second "Ann: 1.00" is left out.
    std::vector<canvas::DrawCall> calls{canvas::DrawCall{}, text("Korvel Rating"), text("Ann: 1.00"),
                                        text("Bo: 2.00"),   text("Korvel Rating"), text("Ann: 1.00")};
    EXPECT_EQ(feed_run::drawnRows(calls), (std::vector<std::string>{"Ann: 1.00", "Bo: 2.00"}));
    // With no draw calls at all, there are no rows.
    EXPECT_TRUE(feed_run::drawnRows({}).empty());
}

}  // namespace
}  // namespace korvel::test
