// The faithful feed server: plays a script of messages to every client as the game's feed would, raw
// TCP or WebSocket, never waiting on a client: a client that falls a bounded backlog behind is dropped
// (the real game would freeze instead).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/base/result.h"
#include "host/feed/feed_address.h"
#include "host/feed/feed_script.h"

namespace korvel::feed {

struct FeedServerOptions {
    FeedAddress listen;         // webSocket: serve WebSocket; port 0: any free port (see port())
    double speed = 1;           // the script's seconds are divided by this
    bool waitForClient = true;  // the script's clock starts when the first client connects
    std::size_t maxBacklogBytes = std::size_t{16} << 20;  // a client further behind is disconnected
    int sendBufferBytes = 0;                              // 0: the system's default
    std::uint64_t chunkSeed = 0x5EED;
};

struct FeedServerCounters {
    std::size_t accepted = 0;
    std::size_t droppedForBacklog = 0;
    std::size_t messagesSent = 0;
    std::size_t bytesQueued = 0;
};

class FeedServer {
public:
    // Binds the listening socket at once: errors say the address ("cannot listen on 127.0.0.1:49123: ...").
    static Result<std::unique_ptr<FeedServer>> open(FeedServerOptions options, std::vector<ScriptedMessage> script);
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    std::uint16_t port() const;

    // Plays the script to its end on this thread, then closes every connection and returns.
    void run();
    // The same on a thread of its own; stop() ends it early.
    void start();
    void stop();

    // Failure injection, from any thread: BYTES written to every client as they stand; every connection closed.
    void sendRaw(std::string bytes);
    void closeConnections();

    FeedServerCounters counters() const;
    bool finished() const { return finished_.load(); }

private:
    struct Impl;
    explicit FeedServer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    std::atomic<bool> finished_{false};
};

}  // namespace korvel::feed
