// cpp-httplib (Debian's libcpp-httplib-dev) parses HTTP, with its bounds: a request line or header line of
// at most 8192 bytes. This file only says what is answered.
#include "host/watch/watch_server.h"

#include <httplib.h>

#include <atomic>
#include <thread>

#include "host/report/report_page.h"
#include "host/watch/guarded_server.h"
#include "host/watch/overlay_board.h"
#include "host/watch/request_guard.h"
#include "host/watch/server_socket.h"
#include "host/watch/watch_pages.h"

namespace korvel::watch {
namespace {

constexpr std::chrono::seconds kEventWait{15};  // a comment line keeps a quiet stream open

void setPage(httplib::Response& res, const std::string& page, const std::string& nonce) {
    res.set_header("Content-Security-Policy", contentSecurityPolicy(nonce));
    res.set_content(page, "text/html; charset=utf-8");
}

void refuse(httplib::Response& res, const Refusal& refusal) {
    res.status = refusal.status;
    if (refusal.status == 405) res.set_header("Allow", "GET, HEAD");
    // What is left of the request is not read: the connection ends here.
    res.set_header("Connection", "close");
    res.set_content(refusal.reason + "\n", "text/plain; charset=utf-8");
}

RequestFacts factsOf(const httplib::Request& req) {
    RequestFacts facts;
    facts.method = req.method;
    const auto [first, last] = req.headers.equal_range("Host");
    for (auto it = first; it != last; ++it) facts.hosts.push_back(it->second);
    // The library adds the connection's four addresses to the headers; they are not the client's.
    facts.headerCount = req.headers.size();
    for (const char* own : {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"}) {
        if (req.has_header(own)) --facts.headerCount;
    }
    const std::string length = req.get_header_value("Content-Length");
    facts.hasBody = (!length.empty() && length != "0") || req.has_header("Transfer-Encoding");
    return facts;
}

// Last-Event-ID as a number; anything else is no position at all.
std::optional<std::uint64_t> lastEventId(const httplib::Request& req) {
    const std::string text = req.get_header_value("Last-Event-ID");
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t id = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return id;
}

// One of the kMaxEventClients stream slots, /events and /draws together, held by the stream's provider:
// free again once the stream is gone. Null (and a 503 said) when all are taken.
std::shared_ptr<std::atomic<int>> eventSlot(std::atomic<int>& clients, httplib::Response& res) {
    if (clients.fetch_add(1) >= kMaxEventClients) {
        clients.fetch_sub(1);
        res.status = 503;
        res.set_content("too many event streams\n", "text/plain; charset=utf-8");
        return nullptr;
    }
    return {&clients, [](std::atomic<int>* held) { held->fetch_sub(1); }};
}

}  // namespace

struct WatchServer::Running {
    std::atomic<int> eventClients{0};
    // Heads read under the full deadline: one worker short of those not holding a stream.
    GuardedServer http{[this] { return kServerThreads - 1 - eventClients.load(); }};
    std::thread thread;
    std::atomic<bool> listenEnded{false};
};

Result<ServeOptions> parseServeAddress(const std::string& text, bool anywhere) {
    ServeOptions options;
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size() || text.size() - colon > 6)
        return Error{"--serve wants ADDRESS:PORT, such as 127.0.0.1:8765"};
    std::string address = text.substr(0, colon);
    int port = 0;
    for (const char c : text.substr(colon + 1)) {
        if (c < '0' || c > '9') return Error{"--serve: the port is not a number"};
        port = port * 10 + (c - '0');
    }
    if (port > 65535) return Error{"--serve: the port is past 65535"};
    if (!anywhere && !isLoopbackHost(address))
        return Error{"--serve: the address is not loopback; give --listen-anywhere to serve other machines"};
    if (address.size() > 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    options.address = address;
    options.port = port;
    options.anywhere = anywhere;
    return options;
}

Result<std::unique_ptr<WatchServer>> WatchServer::start(LiveSession& session, ServeOptions options) {
    std::unique_ptr<WatchServer> server(new WatchServer());
    server->running_ = std::make_unique<Running>();
    Running& running = *server->running_;
    GuardedServer& http = running.http;
    http.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    http.set_read_timeout(kClientTimeoutSeconds, 0);
    http.set_write_timeout(kClientTimeoutSeconds, 0);
    http.set_keep_alive_timeout(kClientTimeoutSeconds);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    http.set_payload_max_length(0);
    const bool anywhere = options.anywhere;
    http.set_pre_routing_handler([anywhere](const httplib::Request& req, httplib::Response& res) {
        if (const std::optional<Refusal> refusal = refuseRequest(factsOf(req), anywhere)) {
            refuse(res, *refusal);
            return httplib::Server::HandlerResponse::Handled;
        }
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Referrer-Policy", "no-referrer");
        res.set_header("Cache-Control", "no-store");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        const char* reason = res.status == 404 ? "no such page\n" : "refused\n";
        res.set_content(reason, "text/plain; charset=utf-8");
    });

    http.Get("/", [&session](const httplib::Request&, httplib::Response& res) {
        const std::string nonce = pageNonce();
        setPage(res, sessionPage(session.view(), nonce), nonce);
    });
    http.Get("/overlay", [&session](const httplib::Request&, httplib::Response& res) {
        const std::string nonce = pageNonce();
        setPage(res, overlayPage(session.overlay().canvas(), nonce), nonce);
    });
    // Browsers ask for it on their own; nothing, rather than a 404 in the page's console.
    http.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    http.Get("/session.json", [&session](const httplib::Request&, httplib::Response& res) {
        res.set_content(session.sessionJson(), "application/json");
    });
    http.Get("/report", [&session, players = options.players](const httplib::Request&, httplib::Response& res) {
        const std::string nonce = pageNonce();
        setPage(res, withNonce(report::reportPage(session.fullReport(players)), nonce), nonce);
    });
    http.Get("/events", [&session, &running](const httplib::Request& req, httplib::Response& res) {
        auto slot = eventSlot(running.eventClients, res);
        if (!slot) return;
        std::uint64_t after = lastEventId(req).value_or(session.lastEvent());
        res.set_chunked_content_provider(
            "text/event-stream", [&session, slot, after, first = true](std::size_t, httplib::DataSink& sink) mutable {
                std::string out;
                if (first) out = "retry: 1000\n\n";
                first = false;
                const EventBatch batch = session.eventsAfter(after, kEventWait);
                if (batch.stopped) {
                    sink.done();
                    return true;
                }
                if (batch.reset) out += "event: reset\ndata: {}\n\n";
                for (const WatchEvent& event : batch.events) {
                    out += "id: " + std::to_string(event.id) + "\nevent: match\ndata: " + event.data + "\n\n";
                }
                after = batch.last;
                if (out.empty()) out = ": still here\n\n";
                return sink.write(out.data(), out.size());
            });
    });

    // The overlay's drawing: the current one at once, then each new one; a page that falls behind gets the
    // newest, never a queue.
    http.Get("/draws", [&session, &running](const httplib::Request&, httplib::Response& res) {
        auto slot = eventSlot(running.eventClients, res);
        if (!slot) return;
        res.set_chunked_content_provider("text/event-stream", [&session, slot, shown = std::optional<std::uint64_t>()](
                                                                  std::size_t, httplib::DataSink& sink) mutable {
            const OverlayBoard& board = session.overlay();
            const OverlayDrawing drawing = shown ? board.after(*shown, kEventWait) : board.current();
            if (drawing.stopped) {
                sink.done();
                return true;
            }
            std::string out = shown ? "" : "retry: 1000\n\n";
            if (!shown || drawing.change != *shown) {
                out += "event: draws\ndata: " + drawing.json + "\n\n";
            } else {
                out += ": still here\n\n";
            }
            shown = drawing.change;
            return sink.write(out.data(), out.size());
        });
    });
    // One server a port: the library's Linux default, SO_REUSEPORT, would let a second server bind
    // this port and take part of its connections.
    http.set_socket_options(bindPortAlone);
    const int port = options.port == 0 ? http.bind_to_any_port(options.address)
                                       : (http.bind_to_port(options.address, options.port) ? options.port : -1);
    if (port <= 0 && options.port == 0) return Error{"cannot listen on " + options.address};
    if (port <= 0) {
        const std::string host =
            options.address.find(':') != std::string::npos ? "[" + options.address + "]" : options.address;
        return Error{"port " + std::to_string(options.port) + " is in use: try --serve " + host + ":" +
                     std::to_string(options.port < 65535 ? options.port + 1 : 8765)};
    }
    server->port_ = port;
    running.thread = std::thread([&running] {
        running.http.listen_after_bind();
        running.listenEnded = true;
    });
    return server;
}

void WatchServer::stop() {
    if (!running_) return;
    // The library's stop does nothing until its accept loop has begun, which would then wait for ever:
    // wait for that loop first, unless it has ended already.
    // A server whose port could not be bound never started that loop.
    if (running_->thread.joinable()) {
        while (!running_->http.is_running() && !running_->listenEnded) std::this_thread::yield();
        running_->http.stop();
        running_->thread.join();
    }
    running_.reset();
}

WatchServer::~WatchServer() { stop(); }

}  // namespace korvel::watch
