// The local server on loopback, spoken to byte for byte: its fixed routes, its refusals, the pages'
// policy and escaping, and the event stream a reconnecting client resumes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <thread>

#include "host/canvas/recording_canvas.h"
#include "host/watch/guarded_server.h"
#include "host/watch/watch_server.h"
#include "tests/support/scratch_folder.h"
#include "tests/watch/raw_http.h"

namespace korvel::test {
namespace {

using namespace korvel::watch;

using test::get;
using test::statusOf;

// ROW is the row the plugin drew; by default the name whole, as it draws a short one.
report::MatchRecord oneRowMatch(const std::string& file, const std::string& name, float rating,
                                const std::string& row = "") {
    // One rated player on team 1 with a fixed date, enough for the session to emit a match event
    // and draw a row.
    report::MatchRecord record;
    record.file = file;
    record.date = "2024-03-03 20-00-00";
    report::PlayerLine line;
    line.name = name;
    line.team = 1;
    line.rated = true;
    line.ratingValue = rating;
    line.rating = ratingText(rating);
    // An empty row means the default; for name Ava it is "Ava: " followed by ratingText's form of
    // the rating.
    line.row = row.empty() ? line.name + ": " + line.rating : row;
    record.players.push_back(line);
    return record;
}

// Searching for the CRLF before the name anchors the match at the start of a header line, so the
// status line or a value containing the name is not taken; a missing header gives an empty string.
std::string headerValue(const std::string& reply, const std::string& name) {
    const std::size_t at = reply.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    // Skips the CRLF (2), the name and ": " (2); for Allow, start = at + 2 + 5 + 2 = at + 9, the
    // first byte of the value.
    const std::size_t start = at + name.size() + 4;
    return reply.substr(start, reply.find("\r\n", start) - start);
}

// Each test gets a fresh session and a server on a port the system picks (port 0), read back into
// port_.
class WatchServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These settings lines are the only place the text kr_bgOpacity exists, so the routing
        // test can tell whether any reply served a file from the folder.
        std::ofstream(folder_ / "settings.cfg") << "kr_bgOpacity \"255\"\nkr_bgWidth \"320\"\n";
        ServeOptions options;
        options.port = 0;
        auto started = WatchServer::start(session_, options);
        ASSERT_TRUE(started) << started.error();
        server_ = std::move(*started);
        port_ = server_->port();
    }
    void TearDown() override {
        session_.stop();
        // gtest still calls TearDown after a fatal failure in SetUp, so server_ may be null here.
        if (server_) server_->stop();
    }

    test::ScratchFolder folder_{"watch-server"};
    LiveSession session_;
    std::unique_ptr<WatchServer> server_;
    int port_ = 0;
};

// A second server on a taken port is refused with a way out, rather than sharing the port.
TEST_F(WatchServerTest, ASecondServerOnATakenPortIsToldToTryTheNext) {
    // Asking the first server confirms it is accepting before the second tries to bind the same
    // port.
    ASSERT_EQ(statusOf(get(port_, "/")), 200);  // the first is listening
    LiveSession other;
    ServeOptions options;
    options.port = port_;
    const auto second = WatchServer::start(other, options);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(),
              "port " + std::to_string(port_) + " is in use: try --serve 127.0.0.1:" + std::to_string(port_ + 1));
    other.stop();
}

TEST_F(WatchServerTest, FixedRoutesAnswerAndNothingElseDoes) {
    struct Case {
        const char* path;
        int status;
        const char* type;
    };
    // Traversal attempts, raw, through a real route, and percent-encoded, must get the same 404 as
    // any unknown path.
    const Case cases[] = {
        {"/", 200, "text/html; charset=utf-8"},
        {"/overlay", 200, "text/html; charset=utf-8"},
        {"/overlay?scale=1.5&rows=session", 200, "text/html; charset=utf-8"},
        {"/session.json", 200, "application/json"},
        {"/report", 200, "text/html; charset=utf-8"},
        {"/nope", 404, "text/plain; charset=utf-8"},
        {"/settings.cfg", 404, "text/plain; charset=utf-8"},
        {"/../../etc/passwd", 404, "text/plain; charset=utf-8"},
        {"/overlay/../settings.cfg", 404, "text/plain; charset=utf-8"},
        {"/%2e%2e/settings.cfg", 404, "text/plain; charset=utf-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string reply = get(port_, c.path);
        EXPECT_EQ(statusOf(reply), c.status) << reply.substr(0, 200);
        EXPECT_EQ(headerValue(reply, "Content-Type"), c.type);
        // Finding kr_bgOpacity in any reply would mean a path was mapped to the settings file
        // written in SetUp.
        EXPECT_EQ(reply.find("kr_bgOpacity"), std::string::npos) << "no file is served by its path";
    }
}

TEST_F(WatchServerTest, RefusesOtherMethodsBodiesForeignHostsAndCrowdedHeaders) {
    const std::string host = "127.0.0.1:" + std::to_string(port_);
    // `count` headers besides Host.
    const auto fillers = [](int count) {
        std::string headers;
        for (int i = 0; i < count; ++i) headers += "X-Filler-" + std::to_string(i) + ": 1\r\n";
        return headers;
    };
    // 70 fillers plus Host make 71 headers, well past the limit the cases below pin down.
    const std::string crowded = fillers(70);
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    // The header counts include Host: fillers(63) makes 64 headers and is served, fillers(64)
    // makes 65 and gets 431. Any body or chunked framing gets 413 even on GET, and a Host passes
    // only when its name is loopback, whatever port follows it.
    const Case cases[] = {
        {"POST", "POST / HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 0\r\n\r\n", 405},
        {"PUT", "PUT /session.json HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 0\r\n\r\n", 405},
        {"DELETE", "DELETE / HTTP/1.1\r\nHost: " + host + "\r\n\r\n", 405},
        {"a GET with a body", "GET / HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 5\r\n\r\nhello", 413},
        {"a large POST", "POST / HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 100000000\r\n\r\nxx", 413},
        {"a chunked body", "GET / HTTP/1.1\r\nHost: " + host + "\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 413},
        {"a foreign Host", "GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n", 403},
        {"a foreign Host with our port",
         "GET /session.json HTTP/1.1\r\nHost: evil.example:" + std::to_string(port_) + "\r\n\r\n", 403},
        {"no Host", "GET / HTTP/1.1\r\n\r\n", 403},
        {"two Hosts", "GET / HTTP/1.1\r\nHost: " + host + "\r\nHost: evil.example\r\n\r\n", 403},
        {"70 more headers", "GET / HTTP/1.1\r\nHost: " + host + "\r\n" + crowded + "\r\n", 431},
        {"61 headers", "GET / HTTP/1.1\r\nHost: " + host + "\r\n" + fillers(60) + "\r\n", 200},
        {"64 headers", "GET / HTTP/1.1\r\nHost: " + host + "\r\n" + fillers(63) + "\r\n", 200},
        {"65 headers", "GET / HTTP/1.1\r\nHost: " + host + "\r\n" + fillers(64) + "\r\n", 431},
        {"localhost", "GET / HTTP/1.1\r\nHost: localhost:" + std::to_string(port_) + "\r\n\r\n", 200},
        {"[::1]", "GET / HTTP/1.1\r\nHost: [::1]:" + std::to_string(port_) + "\r\n\r\n", 200},
        {"HEAD", "HEAD / HTTP/1.1\r\nHost: " + host + "\r\n\r\n", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = test::sendRequest(port_, c.request, "\r\n\r\n");
        EXPECT_EQ(statusOf(reply), c.status) << reply.substr(0, 200);
        if (c.status == 405) {
            // Each 405 must name the only two methods the server takes.
            EXPECT_EQ(headerValue(reply, "Allow"), "GET, HEAD");
        }
    }
    // With Connection: close the server ends the reply by closing, so anything written after the
    // blank line that ends the headers would show up here.
    const std::string head =
        test::sendRequest(port_, "HEAD / HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(head.substr(head.find("\r\n\r\n") + 4), "") << "HEAD has no body";
}

TEST_F(WatchServerTest, PagesRunUnderOnePolicyWithTheirOwnNonceAndEscapeNames) {
    // The player name is markup that would run script if inserted raw; every page must carry it
    // only as escaped text.
    session_.add(oneRowMatch("a.replay", "<img src=x onerror=alert(1)>", 35.0F));
    for (const char* path : {"/", "/overlay", "/report"}) {
        SCOPED_TRACE(path);
        const std::string reply = get(port_, path);
        const std::string policy = headerValue(reply, "Content-Security-Policy");
        ASSERT_EQ(policy.rfind("default-src 'none'; script-src 'nonce-", 0), 0U) << policy;
        // The nonce is taken as the 32 characters after "nonce-", and the page's style tag must
        // carry exactly that value.
        const std::string nonce = policy.substr(policy.find("'nonce-") + 7, 32);
        EXPECT_NE(reply.find("<style nonce=\"" + nonce + "\">"), std::string::npos);
        EXPECT_EQ(reply.find("<style>"), std::string::npos) << "no style without the nonce";
        EXPECT_EQ(reply.find("<script>"), std::string::npos) << "no script without the nonce";
        EXPECT_EQ(reply.find("<img src=x"), std::string::npos) << "the name is text, not markup";
        EXPECT_EQ(headerValue(reply, "X-Content-Type-Options"), "nosniff");
    }
    // Fetching the same page twice and comparing policies catches a nonce reused across replies.
    const std::string again = get(port_, "/overlay");
    EXPECT_NE(headerValue(again, "Content-Security-Policy"),
              headerValue(get(port_, "/overlay"), "Content-Security-Policy"))
        << "a fresh nonce for each page";
}

TEST_F(WatchServerTest, OverlayIsAPageOfTheCanvasSizeThatDrawsWhatDrawsSends) {
    // The screen element is fixed at 1920x1080, the same canvas size the draws stream reports.
    const std::string page = get(port_, "/overlay");
    EXPECT_NE(page.find("#screen{position:absolute;left:0;top:0;width:1920px;height:1080px;overflow:hidden}"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("new EventSource('/draws')"), std::string::npos);
    EXPECT_NE(page.find("background:transparent"), std::string::npos);

    // Quotes and angle brackets in the text check that the stream sends it JSON-escaped: the
    // quotes appear as \" while the brackets are kept.
    canvas::DrawCall row;
    row.kind = canvas::DrawCall::Kind::Text;
    row.text = "<b>\"Eve\"</b>: 1.00";
    row.xScale = row.yScale = 1.5F;
    session_.overlay().showSaved({row});
    const std::string host = "Host: 127.0.0.1\r\n";
    // Reading until the "scale" field appears means the first draw event, the saved row numbered
    // change 1, has arrived in full.
    const std::string first = test::sendRequest(port_, "GET /draws HTTP/1.1\r\n" + host + "\r\n", "\"scale\"");
    EXPECT_EQ(statusOf(first), 200);
    EXPECT_EQ(headerValue(first, "Content-Type"), "text/event-stream");
    EXPECT_NE(first.find("event: draws\ndata: {\"change\":1,\"source\":\"saved\",\"canvas\":[1920,1080],\"calls\":"
                         "[{\"call\":\"text\",\"text\":\"<b>\\\"Eve\\\"</b>: 1.00\""),
              std::string::npos)
        << first;

    std::string next;
    // The 100 ms sleep lets this client connect before showLive raises the change number to 2; it
    // reads until that change arrives on its open stream.
    std::thread client(
        [&] { next = test::sendRequest(port_, "GET /draws HTTP/1.1\r\n" + host + "\r\n", "\"change\":2"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    row.text = "Eve: 2.00";
    session_.overlay().showLive({row});
    client.join();
    EXPECT_NE(next.find("\"change\":2,\"source\":\"live\""), std::string::npos) << next;
}

TEST_F(WatchServerTest, EventStreamResumesFromLastEventId) {
    // Two matches give events 1 and 2; Last-Event-ID 0 asks for all of them.
    session_.add(oneRowMatch("a.replay", "Ava", 10));
    session_.add(oneRowMatch("b.replay", "Bo", 20));
    const std::string host = "Host: 127.0.0.1\r\n";
    const std::string all =
        test::sendRequest(port_, "GET /events HTTP/1.1\r\n" + host + "Last-Event-ID: 0\r\n\r\n", "id: 2\n");
    EXPECT_EQ(statusOf(all), 200);
    EXPECT_EQ(headerValue(all, "Content-Type"), "text/event-stream");
    EXPECT_NE(all.find("id: 1\nevent: match\ndata: {\"file\":\"a.replay\""), std::string::npos) << all;
    EXPECT_NE(all.find("id: 2\n"), std::string::npos);

    const std::string resumed =
        test::sendRequest(port_, "GET /events HTTP/1.1\r\n" + host + "Last-Event-ID: 1\r\n\r\n", "id: 2\n");
    EXPECT_EQ(resumed.find("id: 1\n"), std::string::npos) << "event 1 was seen before";
    EXPECT_NE(resumed.find("\"file\":\"b.replay\""), std::string::npos) << resumed;

    std::string live;
    // Opened at 2 before the third match is added, this client must get event 3 as it arrives and
    // must not replay b.replay.
    std::thread client([&] {
        live = test::sendRequest(port_, "GET /events HTTP/1.1\r\n" + host + "Last-Event-ID: 2\r\n\r\n", "id: 3\n");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    session_.add(oneRowMatch("c.replay", "Cy", 30));
    client.join();
    EXPECT_NE(live.find("\"file\":\"c.replay\""), std::string::npos) << live;
    EXPECT_EQ(live.find("\"file\":\"b.replay\""), std::string::npos);

    const std::string ahead =
        test::sendRequest(port_, "GET /events HTTP/1.1\r\n" + host + "Last-Event-ID: 99\r\n\r\n", "event: reset\n");
    EXPECT_NE(ahead.find("event: reset\n"), std::string::npos) << "an id from another run: start over";
}

TEST(WatchServerStop, StoppingRightAfterTheStartAlwaysEnds) {
    // The server's thread may not have reached its accept loop yet when stop comes.
    LiveSession session;
    // 200 rounds of start then immediate stop; a stop that waits on a thread that never reached
    // its loop would hang the test.
    for (int round = 0; round < 200; ++round) {
        ServeOptions options;
        options.port = 0;
        auto started = WatchServer::start(session, options);
        ASSERT_TRUE(started) << started.error();
        (*started)->stop();
    }
}

int connectTo(int port) {
    // A blocking loopback socket; on a failed connect the socket is closed and -1 returned.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // htons and htonl put port and address in network byte order.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

TEST_F(WatchServerTest, StalledClientsDoNotHoldUpOthersAndEventStreamsAreCapped) {
    // Streams nobody reads, up to the cap, and requests that never finish their headers.
    std::vector<int> stalled;
    // The first kMaxEventClients connections each take an event stream and never read; the last 8
    // send a head cut off inside the Host header, so the server waits for the rest.
    for (int i = 0; i < kMaxEventClients + 8; ++i) {
        const std::string request =
            i < kMaxEventClients ? "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" : "GET / HTTP/1.1\r\nHo";
        const int socket = connectTo(port_);
        ASSERT_GE(socket, 0);
        // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE in the test process.
        ASSERT_EQ(::send(socket, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
        stalled.push_back(socket);
    }
    // 300 ms gives the server time to take on every stream and partial head before the probes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(statusOf(get(port_, "/session.json")), 200);
    // With every stream slot held, one more /events gets 503, while plain requests still get 200.
    EXPECT_EQ(statusOf(get(port_, "/events")), 503) << "past the streams' cap";
    EXPECT_EQ(statusOf(get(port_, "/overlay")), 200) << "pages still answer";
    for (const int socket : stalled) ::close(socket);
}

// Connections that send their request a byte at a time, one more byte each every 400 ms while `trickle` runs.
class Trickle {
public:
    // Each connection sends a head left open inside a header value; only those whose first send
    // succeeded are kept, so size can be below connections.
    Trickle(int port, int connections) {
        for (int i = 0; i < connections; ++i) {
            const int socket = connectTo(port);
            if (socket < 0) continue;
            const std::string start = "GET / HTTP/1.1\r\nX-Slow: ";
            if (::send(socket, start.data(), start.size(), MSG_NOSIGNAL) > 0) sockets_.push_back(socket);
        }
        thread_ = std::thread([this] {
            while (!stop_) {
                // MSG_DONTWAIT keeps a full send buffer from blocking the loop, which must keep
                // checking stop_.
                for (const int socket : sockets_) ::send(socket, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
        });
    }
    // stop_ is set before the join, so the thread leaves within one 400 ms sleep; the sockets
    // close only after the join, so the thread never sends on a closed descriptor.
    ~Trickle() {
        stop_ = true;
        thread_.join();
        for (const int socket : sockets_) ::close(socket);
    }
    std::size_t size() const { return sockets_.size(); }
    // Whether the server has closed the first connection: a read gives its end (0), or an error.
    bool firstClosedByServer() const {
        char byte = 0;
        for (;;) {
            // Non-blocking: EAGAIN means the connection is open with nothing to read, so the
            // server has not closed it.
            const ssize_t got = ::recv(sockets_.front(), &byte, 1, MSG_DONTWAIT);
            if (got > 0) continue;  // a refusal's text, before the end
            return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

private:
    std::vector<int> sockets_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(WatchServerTest, ACrowdSendingAByteAtATimeDoesNotStarveThePages) {
    // More slow connections than workers: each would hold one for as long as it trickles.
    const Trickle crowd(port_, kServerThreads + 5);
    ASSERT_EQ(crowd.size(), static_cast<std::size_t>(kServerThreads + 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string reply =
        test::sendRequest(port_, "GET /session.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", "", 3);
    // The request must get 200 while every trickling connection is still open.
    EXPECT_EQ(statusOf(reply), 200) << "no answer while the crowd trickles: " << reply;
}

TEST_F(WatchServerTest, ARequestHeadMustBeWholeWithinItsDeadline) {
    const Trickle slow(port_, 1);
    ASSERT_EQ(slow.size(), 1U);
    // Each byte comes well within the read timeout; the head as a whole never ends.
    std::this_thread::sleep_for(kRequestHeadDeadline + std::chrono::seconds(2));
    EXPECT_TRUE(slow.firstClosedByServer())
        << "still reading a head begun " << kRequestHeadDeadline.count() + 2 << " s ago";
}

}  // namespace
}  // namespace korvel::test
