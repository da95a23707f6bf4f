// Every good sample match served by the faithful feed server on loopback and read by the client: the
// live match ends with timeline's last-frame counts, and the plugin draws the rows `play` draws at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "host/core/host_state.h"
#include "host/feed/feed_server.h"
#include "host/feed_run/client_source.h"
#include "host/feed_run/drawn_rows.h"
#include "host/feed_run/live_feed_driver.h"
#include "host/replay/match_file.h"
#include "host/replay/timeline_cursor.h"
#include "host/scenario/match_scenario.h"
#include "host/scenario/scenario_runner.h"
#include "host/session/plugin_session.h"
#include "tests/support/replay_corpus.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

// One player's name, team and four stat counts. The defaulted == compares every field in order, so
// two vectors of Counts are equal only when they hold the same players in the same order with the
// same numbers.
struct Counts {
    std::string name;
    int team = 0, goals = 0, assists = 0, saves = 0, shots = 0;
    bool operator==(const Counts&) const = default;
};

// Google Test finds this overload by argument-dependent lookup. It prints a Counts in failure
// messages as "name team T: Ng Na Nsv Nsh", not as raw bytes.
void PrintTo(const Counts& c, std::ostream* out) {
    *out << c.name << " team " << c.team << ": " << c.goals << "g " << c.assists << "a " << c.saves << "sv " << c.shots
         << "sh";
}

// What `play FILE.replay` draws at its end snapshot.
std::vector<std::string> playRowsAtEnd(const replay::MatchTimeline& timeline) {
    // Only the plugin module path is set here. Every other run option keeps its default, as a
    // plain `play` run would.
    scenario::RunOptions options;
    options.modulePath = pluginModulePath();
    // The timeline becomes a scenario, and the same runner that `play` uses runs it.
    const scenario::Scenario played = scenario::matchScenario(timeline, "sample");
    scenario::ScenarioRunner runner(played, options);
    auto report = runner.run();
    // A failed run records the runner's error text and returns no rows. The later comparison with
    // the live rows then fails instead of reading a missing report.
    EXPECT_TRUE(report) << (report ? "" : report.error());
    if (!report) return {};
    // Only the first snapshot named "end" is used. Its recorded draw calls are turned into text
    // rows by the same drawnRows used on the live side.
    for (const auto& shot : report->snapshots) {
        if (shot.name == "end") return feed_run::drawnRows(shot.calls);
    }
    ADD_FAILURE() << "play made no end snapshot";
    return {};
}

// Each instance gets one sample file name, relative to the corpus folder.
class FeedRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(FeedRoundTrip, EndsWithTimelinesCountsAndPlaysRows) {
    const auto path = corpusFolder(KORVEL_REPLAY_CORPUS) / GetParam();
    const replay::MatchFile file = replay::readMatchFile(path);
    // A sample whose header is unreadable, or whose stream did not decode completely, is skipped,
    // not failed.
    if (!file.header.readable() || !file.stream.complete) GTEST_SKIP() << "its stream does not decode";
    const replay::MatchTimeline& timeline = file.stream.timeline;

    replay::TimelineCursor cursor(timeline);
    // The expected counts are those at the timeline's last frame, which is what the live host
    // should hold when the feed closes the match.
    cursor.moveTo(cursor.lastFrame());
    std::vector<Counts> expected;
    // Only players for which replay::playing holds are kept, in the order joinedPlayers gives. The
    // live list must come out in that same order, because Counts vectors compare element by
    // element.
    for (const auto& p : cursor.joinedPlayers()) {
        if (replay::playing(p)) expected.push_back({p.name, p.team, p.goals, p.assists, p.saves, p.shots});
    }
    // Computed before any server exists, through the offline play path alone.
    const std::vector<std::string> expectedRows = playRowsAtEnd(timeline);

    feed::ScriptedMatch match{GetParam(), timeline, "", "Online", std::nullopt};
    feed::FeedScriptOptions script;
    script.rate = 120;
    script.speed = 300;
    feed::FeedServerOptions serve;
    // Port 0 lets the system pick a free port. The client learns it afterwards from port().
    serve.listen.port = 0;
    // The server paces itself with the same speed the script was built for.
    serve.speed = script.speed;
    // open returns an error text on failure. Only after start does the server begin serving the
    // script.
    auto server = feed::FeedServer::open(serve, feed::buildFeedScript({match}, script));
    ASSERT_TRUE(server) << (server ? "" : server.error());
    (*server)->start();

    core::HostState host;
    host.settings().supply("kr_alwaysOn", "1");  // as play has it
    auto session = session::PluginSession::start(host, pluginModulePath());
    ASSERT_TRUE(session) << (session ? "" : session.error());
    // The driver hands each feed item to the host state and the plugin session.
    feed_run::LiveFeedDriver driver(host, **session);
    feed::FeedClientOptions client;
    client.address.port = (*server)->port();
    feed_run::ClientSource source(client);

    std::vector<Counts> live;
    std::vector<std::string> rows;
    bool destroyed = false;
    std::vector<feed_run::FeedItem> items;
    // Generous: a match at 100 times its speed is done in seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    // The loop ends at the first matchDestroyed or after three minutes. Without the deadline, a
    // feed that never closes would hang the test.
    while (!destroyed && std::chrono::steady_clock::now() < giveUp) {
        // Waits up to 100 ms for items. items is cleared before draining so that each item is
        // applied exactly once.
        source.wait(std::chrono::milliseconds(100));
        items.clear();
        source.drain(items);
        for (const auto& item : items) {
            // A note fails the test but is still applied below; the loop goes on.
            if (const auto* note = std::get_if<feed_run::FeedNote>(&item)) ADD_FAILURE() << note->text;
            const auto* message = std::get_if<feed::FeedMessage>(&item);
            // The host and plugin are read before driver.apply passes on the destroy message, so
            // they still hold the match's final state. The !destroyed guard takes the snapshot
            // once, even if a second destroy arrives.
            if (message != nullptr && message->kind == feed::FeedEvent::matchDestroyed && !destroyed) {
                // The podium's last state: what the host holds and the plugin draws as the match closes.
                for (const auto& p : host.match().players()) {
                    // Only teams 0 and 1 are kept, matching the playing filter on the expected
                    // side.
                    if (p.team == 0 || p.team == 1)
                        live.push_back({p.name, p.team, p.goals, p.assists, p.saves, p.shots});
                }
                // A 1920x1080 recording canvas captures the calls of a single frame, frame 0. The
                // rows drawn there can then be compared with play's end snapshot.
                canvas::RecordingCanvas canvas(Vector2{1920, 1080});
                canvas.beginFrame(0);
                (*session)->drawFrame(canvas);
                rows = feed_run::drawnRows(canvas.calls());
                // This stops the while loop, but only after the rest of the current batch has been
                // applied.
                destroyed = true;
            }
            // Every item is applied after the checks above, the destroy message included.
            driver.apply(item);
        }
    }
    (*server)->stop();
    // This is an assertion because, without a close, live and rows would be empty and the
    // comparisons below would say nothing.
    ASSERT_TRUE(destroyed) << "the feed never closed the match";
    EXPECT_EQ(live, expected);
    EXPECT_EQ(rows, expectedRows);
    // Once the destroy message has been applied, the host no longer reports the match as online.
    EXPECT_FALSE(host.match().online());
    EXPECT_TRUE((*session)->stop());
}

// One test per good sample in the corpus, each named by sampleTestName.
INSTANTIATE_TEST_SUITE_P(Samples, FeedRoundTrip,
                         ::testing::ValuesIn(goodSampleNames(corpusFolder(KORVEL_REPLAY_CORPUS))),
                         [](const auto& info) { return sampleTestName(info.param); });
// Lets the suite have no instances when the corpus holds no good samples, without Google Test
// reporting it.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FeedRoundTrip);

}  // namespace
}  // namespace korvel::test
