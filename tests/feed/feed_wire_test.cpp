// The client against the faithful server on loopback: every message through TCP and WebSocket, a
// connection refused, a reconnect after the server closes, a malformed message that ends nothing,
// and a stalled consumer that never holds up the reading thread.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "host/feed/feed_client.h"
#include "host/feed/feed_decoder.h"
#include "host/feed/feed_server.h"
#include "tests/feed/example_sequence.h"

namespace korvel::test {
namespace {

using namespace std::chrono_literals;
using feed::ConnectionState;
using feed::FeedItem;

// Waits for the client's items until DONE says so or the (generous) deadline passes: the outcome is
// asserted on what arrived, never on how long it took.
template <typename Done>
std::vector<FeedItem> collectUntil(feed::FeedClient& client, std::vector<FeedItem>& items, Done done) {
    // The deadline only bounds a hang. Each pass waits up to 50 ms for new items, then moves
    // whatever is queued into ITEMS. The predicate therefore always sees everything gathered so
    // far, including items from earlier calls on the same vector.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done(items) && std::chrono::steady_clock::now() < deadline) {
        client.waitForItems(50ms);
        client.drain(items);
    }
    // A copy is returned, but the callers here ignore it and read the vector they passed in.
    return items;
}

// Keeps only the raw text of message items, in arrival order, so a test can compare it with the
// script line for line.
std::vector<std::string> messagesIn(const std::vector<FeedItem>& items) {
    std::vector<std::string> texts;
    for (const FeedItem& item : items) {
        if (item.kind == FeedItem::Kind::message) texts.push_back(item.text);
    }
    return texts;
}

// Keeps only the connection states, in order, so tests can check transitions by position, such as
// connected followed by lost.
std::vector<ConnectionState> statesIn(const std::vector<FeedItem>& items) {
    std::vector<ConnectionState> states;
    for (const FeedItem& item : items) {
        if (item.kind == FeedItem::Kind::connection) states.push_back(item.state);
    }
    return states;
}

std::vector<feed::ScriptedMessage> exampleScript(double lastAt = 0.2) {
    std::vector<feed::ScriptedMessage> script;
    for (std::size_t line = 0; line < kExampleSequence.size(); ++line) {
        // Lines 1-3 and 7-9 are one tick each, as the note times them.
        const bool sameTick = line == 1 || line == 2 || line == 7 || line == 8;
        // The third field carries the same-tick flag chosen above. The send times still step by
        // 0.01 s.
        script.push_back({0.01 * static_cast<double>(line), std::string(kExampleSequence[line]), sameTick});
    }
    script.push_back({lastAt, R"({"Event":"MatchDestroyed","Data":"{}"})", false});
    return script;
}

// Port 0 lets the system pick a free port, which clientFor reads back through port(). EXPECT_TRUE
// is used because ASSERT_* can only return from void functions; it prints the open error on
// failure.
std::unique_ptr<feed::FeedServer> serve(bool webSocket, std::vector<feed::ScriptedMessage> script,
                                        feed::FeedServerOptions options = {}) {
    options.listen.host = "127.0.0.1";
    options.listen.port = 0;
    options.listen.webSocket = webSocket;
    auto server = feed::FeedServer::open(options, std::move(script));
    EXPECT_TRUE(server.ok()) << (server.ok() ? "" : server.error());
    (*server)->start();
    return std::move(*server);
}

// Short retries (50 ms first, capped at 200 ms) keep the reconnect tests quick.
feed::FeedClientOptions clientFor(const feed::FeedServer& server, bool webSocket) {
    feed::FeedClientOptions options;
    options.address.host = "127.0.0.1";
    options.address.port = server.port();
    options.address.webSocket = webSocket;
    options.firstRetry = 50ms;
    options.retryCap = 200ms;
    return options;
}

// The parameter is true for WebSocket and false for plain TCP; the instantiation below names each
// case by it.
class FeedLoopback : public ::testing::TestWithParam<bool> {};

// The test collects until a lost state appears. The messages must then equal the script's texts
// exactly, the first two states must be connected then lost, and every message must decode and
// carry a receive time.
TEST_P(FeedLoopback, EveryMessageArrivesWholeAndInOrderThenTheEndIsALoss) {
    const bool webSocket = GetParam();
    auto server = serve(webSocket, exampleScript());
    feed::FeedClient client(clientFor(*server, webSocket));
    client.start();
    std::vector<FeedItem> items;
    collectUntil(client, items, [](const std::vector<FeedItem>& got) {
        const auto states = statesIn(got);
        return std::find(states.begin(), states.end(), ConnectionState::lost) != states.end();
    });
    client.stop();
    std::vector<std::string> expected(kExampleSequence.begin(), kExampleSequence.end());
    expected.push_back(R"({"Event":"MatchDestroyed","Data":"{}"})");
    EXPECT_EQ(messagesIn(items), expected);
    const auto states = statesIn(items);
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0], ConnectionState::connected);
    EXPECT_EQ(states[1], ConnectionState::lost);
    feed::FeedDecoder decoder;
    for (const FeedItem& item : items) {
        if (item.kind != FeedItem::Kind::message) continue;
        EXPECT_TRUE(decoder.decode(item.text, item.receivedAt).ok());
        // A default-constructed time point would mean the item was never stamped on arrival.
        EXPECT_NE(item.receivedAt, feed::FeedClock::time_point{});
    }
}

INSTANTIATE_TEST_SUITE_P(TcpAndWebSocket, FeedLoopback, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WebSocket" : "Tcp"; });

TEST(FeedClientConnection, NothingListeningIsWaitingThenRetryingWithBackOff) {
    // A port that was free a moment ago: bound, then closed.
    boost::asio::io_context io;
    // Binding to port 0 and closing at once yields a port that was just free, so the connect below
    // is expected to be refused.
    boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const auto port = probe.local_endpoint().port();
    probe.close();
    feed::FeedClientOptions options;
    options.address.port = port;
    options.firstRetry = 20ms;
    options.retryCap = 80ms;
    feed::FeedClient client(options);
    client.start();
    std::vector<FeedItem> items;
    // Six states allow one waiting state plus enough retrying states to watch the back-off reach
    // its cap.
    collectUntil(client, items, [](const std::vector<FeedItem>& got) { return statesIn(got).size() >= 6; });
    client.stop();
    const auto states = statesIn(items);
    ASSERT_GE(states.size(), 6u);
    EXPECT_EQ(states[0], ConnectionState::waiting);
    // The very first item is expected to be the waiting state, with the refusal as its detail.
    EXPECT_EQ(items[0].detail, "connection refused");
    // Refused again is not said again: only the retries follow, each longer up to the cap.
    std::vector<std::chrono::milliseconds> delays;
    for (const FeedItem& item : items) {
        if (item.kind == FeedItem::Kind::connection) {
            EXPECT_NE(item.state, ConnectionState::connected);
            if (item.state == ConnectionState::retrying) delays.push_back(item.retryIn);
        }
    }
    // Repeated refusals are not reported again: waiting appears exactly once in the whole run.
    EXPECT_EQ(std::count(states.begin(), states.end(), ConnectionState::waiting), 1);
    ASSERT_GE(delays.size(), 4u);
    // The back-off starts at 20 ms, doubles to 40 ms, then 80 ms, and stays at retryCap (80 ms)
    // from then on.
    EXPECT_EQ(delays[0], 20ms);
    EXPECT_EQ(delays[1], 40ms);
    EXPECT_EQ(delays[2], 80ms);
    EXPECT_EQ(delays[3], 80ms);
}

TEST(FeedClientConnection, ReconnectsAfterTheServerClosesAndForgetsThePartialObject) {
    // The large last time keeps the script from ending, so the server does not close by itself.
    auto script = exampleScript(3600);  // the server stays up
    auto server = serve(false, script);
    feed::FeedClient client(clientFor(*server, false));
    client.start();
    std::vector<FeedItem> items;
    collectUntil(client, items, [](const std::vector<FeedItem>& got) { return messagesIn(got).size() >= 9; });
    // Half an object, then the connection goes: the half must not join the next connection's bytes.
    server->sendRaw(R"({"Event":"UpdateState","Data":"{\"Players)");
    // The pause gives the client time to read the partial bytes before the close, so they sit in
    // its buffer when the connection drops.
    std::this_thread::sleep_for(50ms);
    server->closeConnections();
    collectUntil(client, items, [](const std::vector<FeedItem>& got) {
        const auto states = statesIn(got);
        return std::count(states.begin(), states.end(), ConnectionState::connected) >= 2;
    });
    // The client may see its connect before the server has taken it in.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // Raw bytes go only to connections the server holds, so the test waits for the second accept
    // before sending.
    while (server->counters().accepted < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    server->sendRaw(R"({"Event":"RoundStarted","Data":"{}"})");
    collectUntil(client, items, [](const std::vector<FeedItem>& got) { return messagesIn(got).size() >= 10; });
    client.stop();
    const auto states = statesIn(items);
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states[0], ConnectionState::connected);
    EXPECT_EQ(states[1], ConnectionState::lost);
    EXPECT_EQ(states[2], ConnectionState::retrying);
    EXPECT_EQ(states.back(), ConnectionState::connected);
    const auto messages = messagesIn(items);
    // Exactly ten messages are expected: the nine scripted ones plus RoundStarted. A half object
    // joined to the new bytes would have changed or added a message.
    ASSERT_EQ(messages.size(), 10u);
    EXPECT_EQ(messages.back(), R"({"Event":"RoundStarted","Data":"{}"})");
    // Two connects: the first, and the one after the server's close.
    EXPECT_EQ(client.counters().connects, 2u);
}

TEST(FeedClientConnection, AMalformedMessageIsOneDropNotTheEndOfTheConnection) {
    auto server = serve(false, exampleScript(3600));
    feed::FeedClient client(clientFor(*server, false));
    client.start();
    std::vector<FeedItem> items;
    collectUntil(client, items, [](const std::vector<FeedItem>& got) { return messagesIn(got).size() >= 9; });
    // Four stray bytes ("junk") come before any brace, then two objects that are not valid feed
    // messages, then a valid RoundStarted. The client is expected to yield the three objects as
    // messages (twelve in all) and count the prefix as stray.
    server->sendRaw(R"(junk{"Event":}{"Event":"Nope","Data":7}{"Event":"RoundStarted","Data":"{}"})");
    collectUntil(client, items, [](const std::vector<FeedItem>& got) { return messagesIn(got).size() >= 12; });
    client.stop();
    feed::FeedDecoder decoder;
    std::size_t decoded = 0;
    // ok() converts to 0 or 1, so the sum counts the messages that decode: the nine scripted ones
    // plus RoundStarted.
    for (const std::string& text : messagesIn(items)) decoded += decoder.decode(text, {}).ok();
    EXPECT_EQ(decoded, 10u);
    EXPECT_EQ(decoder.counters().malformed, 2u);
    const auto states = statesIn(items);
    // Bad input must not cost the connection; no lost state may appear.
    EXPECT_EQ(std::count(states.begin(), states.end(), ConnectionState::lost), 0);
    EXPECT_EQ(client.counters().strayBytes, 4u);
}

TEST(FeedClientConnection, AStalledConsumerNeverHoldsUpTheReader) {
    feed::FeedServerOptions options;
    options.sendBufferBytes = 64 * 1024;  // the server's side fills at once if the client stops reading
    auto server = serve(false, exampleScript(3600), options);
    feed::FeedClientOptions clientOptions = clientFor(*server, false);
    clientOptions.receiveBufferBytes = 64 * 1024;
    // With a 16 MiB snapshot bound, none of the roughly 8 MiB of states is discarded from the
    // queue, so the drain afterwards can count them all.
    clientOptions.queueBounds.snapshotBytes = std::size_t{16} << 20;  // every state kept, to be counted
    feed::FeedClient client(clientOptions);
    client.start();
    std::vector<FeedItem> items;
    collectUntil(client, items, [](const std::vector<FeedItem>& got) { return messagesIn(got).size() >= 9; });
    // This is the baseline, so only the burst's bytes are awaited.
    const std::size_t before = client.counters().bytesRead;
    // About 8 MiB of states while the consumer drains nothing at all.
    const std::string state(kExampleSequence[3]);
    std::string burst;
    while (burst.size() < (std::size_t{8} << 20)) burst += state;
    // The burst is a whole number of copies of STATE, so this division gives its exact message
    // count.
    const std::size_t burstMessages = burst.size() / state.size();
    server->sendRaw(burst);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // Nothing is drained while this loop polls. With 64 KiB socket buffers on both sides,
    // bytesRead can only reach the target if the reading thread keeps pulling bytes while the
    // queue fills.
    while (client.counters().bytesRead < before + burst.size() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(client.counters().bytesRead, before + burst.size());
    // The server must not have dropped this client for backlog, which shows its side kept draining
    // too.
    EXPECT_EQ(server->counters().droppedForBacklog, 0u);
    std::vector<FeedItem> later;
    client.drain(later);
    client.stop();
    // Every state in the burst is expected to be waiting in the queue.
    EXPECT_EQ(messagesIn(later).size(), burstMessages);
}

TEST(FeedServerBackPressure, AClientThatStopsReadingIsDroppedAndTheOthersGoOn) {
    feed::FeedServerOptions options;
    options.sendBufferBytes = 64 * 1024;
    // Each connection may hold up to 1 MiB of unsent data.
    options.maxBacklogBytes = 1 << 20;
    auto server = serve(false, exampleScript(3600), options);
    feed::FeedClientOptions readerOptions = clientFor(*server, false);
    readerOptions.queueBounds.snapshotBytes = std::size_t{16} << 20;  // every state kept, to be counted
    feed::FeedClient reader(readerOptions);
    reader.start();
    std::vector<FeedItem> items;
    collectUntil(reader, items, [](const std::vector<FeedItem>& got) { return messagesIn(got).size() >= 9; });
    // Then a client that connects and never reads a byte.
    boost::asio::io_context io;
    // A raw socket with a small receive buffer connects and never reads, so the server's data for
    // it piles up.
    boost::asio::ip::tcp::socket stalled(io);
    stalled.open(boost::asio::ip::tcp::v4());
    stalled.set_option(boost::asio::socket_base::receive_buffer_size(64 * 1024));
    stalled.connect({boost::asio::ip::make_address("127.0.0.1"), server->port()});
    const auto accepted = std::chrono::steady_clock::now() + 30s;
    // The stalled socket must be accepted before the bursts, so that they are sent to it as well.
    while (server->counters().accepted < 2 && std::chrono::steady_clock::now() < accepted) {
        std::this_thread::sleep_for(1ms);
    }
    const std::string state(kExampleSequence[3]);
    std::string burst;
    while (burst.size() < 64 * 1024) burst += state;
    // Sixty-four bursts of 64 KiB, each once the reading client has it: 4 MiB, far past the stalled
    // client's backlog of 1 MiB, never near the reading one's.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // Each burst waits until the reading client has read all of it. The reader's backlog stays
    // near one burst, while the stalled socket's backlog grows by about 64 KiB each time and
    // passes 1 MiB long before the 64th burst. One deadline covers all the bursts.
    for (int n = 0; n < 64; ++n) {
        const std::size_t before = reader.counters().bytesRead;
        server->sendRaw(burst);
        while (reader.counters().bytesRead < before + burst.size() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
    }
    // This marker shows the reader still receives after the stalled client has been dropped.
    server->sendRaw(R"({"Event":"RoundStarted","Data":"{}"})");
    collectUntil(reader, items, [](const std::vector<FeedItem>& got) {
        const auto messages = messagesIn(got);
        return !messages.empty() && messages.back() == R"({"Event":"RoundStarted","Data":"{}"})";
    });
    reader.stop();
    // Only the stalled client was dropped.
    EXPECT_EQ(server->counters().droppedForBacklog, 1u);
    EXPECT_EQ(messagesIn(items).back(), R"({"Event":"RoundStarted","Data":"{}"})");
    // The reader received every message: the nine scripted ones, 64 bursts of STATE copies, and
    // the marker.
    EXPECT_EQ(messagesIn(items).size(), 9u + 64 * (burst.size() / state.size()) + 1);
}

TEST(FeedServerBackPressure, TheServerEndsAfterItsScriptEvenWhenAClientNeverReads) {
    feed::FeedServerOptions options;
    options.sendBufferBytes = 64 * 1024;
    auto server = serve(false, exampleScript(0.5), options);
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket stalled(io);
    stalled.open(boost::asio::ip::tcp::v4());
    stalled.set_option(boost::asio::socket_base::receive_buffer_size(64 * 1024));
    stalled.connect({boost::asio::ip::make_address("127.0.0.1"), server->port()});
    while (server->counters().accepted < 1) std::this_thread::sleep_for(1ms);
    // Two MiB of spaces is more than the 64 KiB send buffer and the 64 KiB receive buffer together
    // can hold, so the writes to this client cannot finish. The server is still expected to report
    // finished once its script is done.
    server->sendRaw(std::string(std::size_t{2} << 20, ' '));  // more than both sides' buffers hold
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!server->finished() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(server->finished());
}

}  // namespace
}  // namespace korvel::test
