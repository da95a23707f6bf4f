// The local server behind --serve: fixed routes over the live session, nothing from the file system.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/base/result.h"
#include "host/watch/live_session.h"

namespace korvel::watch {

// Bounds of the server: concurrent connections are served by this many threads (a waiting one queues),
// of which at most kMaxEventClients hold an /events stream; a client idle or stalled for the timeout is dropped.
inline constexpr int kServerThreads = 80;
inline constexpr int kMaxEventClients = 64;
inline constexpr int kClientTimeoutSeconds = 5;
inline constexpr int kKeepAliveRequests = 100;

struct ServeOptions {
    std::string address = "127.0.0.1";
    int port = 8765;  // 0: any free port
    bool anywhere = false;
    std::vector<std::string> players;  // --player, for /report
};

// "HOST:PORT", "[::1]:PORT"; the address must be loopback unless `anywhere`.
Result<ServeOptions> parseServeAddress(const std::string& text, bool anywhere);

class WatchServer {
public:
    // Binds and starts answering on a thread of its own.
    static Result<std::unique_ptr<WatchServer>> start(LiveSession& session, ServeOptions options);
    ~WatchServer();
    WatchServer(const WatchServer&) = delete;
    WatchServer& operator=(const WatchServer&) = delete;

    int port() const { return port_; }
    void stop();

private:
    struct Running;
    WatchServer() = default;

    std::unique_ptr<Running> running_;
    int port_ = 0;
};

}  // namespace korvel::watch
