// korvel-host serve-feed end to end: a sample match served on loopback and read by the client, over
// TCP and WebSocket; the last state holds the timeline's final counts; bad arguments are usage errors.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "host/feed/feed_client.h"
#include "host/feed/feed_decoder.h"
#include "host/replay/match_file.h"
#include "host/replay/timeline_cursor.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

using namespace std::chrono_literals;

// Binding to port 0 on loopback lets the system pick an unused port; the acceptor closes when this
// returns, which leaves the port open for the served run to bind.
std::uint16_t freePort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return probe.local_endpoint().port();
}

// The parameter picks the transport: false serves and reads over plain TCP, true adds --websocket
// to the command and sets the client's webSocket flag.
class ServeFeedCommand : public ::testing::TestWithParam<bool> {};

TEST_P(ServeFeedCommand, ASampleMatchArrivesWithTheTimelinesFinalCounts) {
    const bool webSocket = GetParam();
    const auto sample = sourceDir() / "examples" / "replays" / "cb_1_EPIC_SAVE.replay";
    const std::uint16_t port = freePort();
    HostRun served;
    // runHost blocks until serve-feed exits, so it runs on its own thread while this one reads the
    // feed; served is written there and read only after the join.
    std::thread server([&] {
        served = runHost("serve-feed " + sample.string() + " --listen 127.0.0.1:" + std::to_string(port) +
                         " --speed 40 --rate 120" + (webSocket ? " --websocket" : ""));
    });
    feed::FeedClientOptions options;
    options.address.port = port;
    options.address.webSocket = webSocket;
    // The client may start before the server listens, so short retry delays let it connect soon
    // after the bind instead of waiting out a long backoff.
    options.firstRetry = 20ms;
    options.retryCap = 100ms;
    feed::FeedClient client(options);
    client.start();
    std::vector<feed::FeedItem> items;
    bool lost = false;
    // The server closes the connection once the match is served, which the client reports as a
    // lost connection item; that ends the loop, and the 60 s deadline stops a run that never gets
    // there.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!lost && std::chrono::steady_clock::now() < deadline) {
        client.waitForItems(50ms);
        // drain appends to items, so from marks where this round's new items begin and each item
        // is checked for the loss only once.
        const std::size_t from = items.size();
        client.drain(items);
        for (std::size_t i = from; i < items.size(); ++i) {
            lost = lost ||
                   (items[i].kind == feed::FeedItem::Kind::connection && items[i].state == feed::ConnectionState::lost);
        }
    }
    client.stop();
    // join waits for runHost to return, so served holds the exit code and both output streams from
    // here on.
    server.join();
    EXPECT_EQ(served.exitCode, 0) << served.err;
    EXPECT_NE(served.out.find("serving 1 match"), std::string::npos) << served.out;
    EXPECT_NE(served.out.find("served "), std::string::npos) << served.out;

    feed::FeedDecoder decoder;
    std::optional<feed::UpdateState> last;
    std::vector<std::string> milestones;
    // Items are decoded in arrival order after the run; connection items carry no text and are
    // skipped.
    for (const feed::FeedItem& item : items) {
        if (item.kind != feed::FeedItem::Kind::message) continue;
        auto message = decoder.decode(item.text, item.receivedAt);
        ASSERT_TRUE(message.ok()) << message.error();
        // Each UpdateState overwrites last, so after the loop it holds the final state the feed
        // sent.
        if (message->kind == feed::FeedEvent::updateState) last = std::get<feed::UpdateState>(message->body);
        if (message->kind == feed::FeedEvent::matchCreated || message->kind == feed::FeedEvent::matchEnded ||
            message->kind == feed::FeedEvent::matchDestroyed) {
            milestones.push_back(message->event);
        }
    }
    EXPECT_EQ(milestones, (std::vector<std::string>{"MatchCreated", "MatchEnded", "MatchDestroyed"}));
    ASSERT_TRUE(last.has_value());

    // The expected counts from the saved match itself, through the timeline's own cursor.
    const replay::MatchFile match = replay::readMatchFile(sample);
    replay::TimelineCursor cursor(match.stream.timeline);
    // At the timeline's last frame, playingPlayers gives the counts the sample ends with; they are
    // compared by index, so the feed must list players in the same order.
    cursor.moveTo(cursor.lastFrame());
    const auto players = cursor.playingPlayers();
    ASSERT_EQ(last->players.size(), players.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
        SCOPED_TRACE(players[i].name);
        EXPECT_EQ(last->players[i].name, players[i].name);
        EXPECT_EQ(last->players[i].team, players[i].team);
        EXPECT_EQ(last->players[i].goals, players[i].goals);
        EXPECT_EQ(last->players[i].assists, players[i].assists);
        EXPECT_EQ(last->players[i].saves, players[i].saves);
        EXPECT_EQ(last->players[i].shots, players[i].shots);
        EXPECT_EQ(last->players[i].score, players[i].score);
    }
    EXPECT_EQ(last->game.teamScore(0), 1);  // the file's final score, 1-0
    EXPECT_EQ(last->game.teamScore(1), 0);
}

// The name generator turns the two parameter values into the suffixes "Tcp" and "WebSocket".
INSTANTIATE_TEST_SUITE_P(TcpAndWebSocket, ServeFeedCommand, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WebSocket" : "Tcp"; });

TEST(ServeFeedCommandArguments, AreCheckedBeforeAnythingIsServed) {
    const auto sample = (sourceDir() / "examples" / "replays" / "cb_1_EPIC_SAVE.replay").string();
    // Each case gives the arguments, the expected exit code and a text stderr must contain: 2 for
    // a malformed option (no files, --speed 0, a URL scheme, port 99999 above 65535), 1 when the
    // arguments parse but fail, as with a host name or a missing file.
    const struct {
        std::string arguments;
        int exitCode;
        const char* says;
    } cases[] = {
        {"serve-feed", 2, "files"},
        {"serve-feed " + sample + " --speed 0", 2, "--speed"},
        {"serve-feed " + sample + " --rate 0", 2, "--rate"},
        {"serve-feed " + sample + " --listen http://127.0.0.1:1", 2, "--listen"},
        {"serve-feed " + sample + " --listen 127.0.0.1:99999", 2, "--listen"},
        {"serve-feed " + sample + " --listen localhost:0", 1, "numeric address"},
        {"serve-feed /nonexistent.replay", 1, "nonexistent.replay"},
        {"serve-feed /nonexistent.replay /nonexistent-too.replay", 1, "nonexistent-too.replay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const HostRun run = runHost(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Empty stdout shows the run stopped before announcing or serving any match.
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace korvel::test
