// The feed client: its own reading thread connects where it is told, reads, frames, stamps each
// message on arrival and hands it to a queue; it reconnects with back-off for as long as it runs.
// Decoding, drawing, disk and pages are the consumer's, on its own thread: a slow reader would freeze the game.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "host/feed/feed_address.h"
#include "host/feed/feed_queue.h"

namespace korvel::feed {

struct FeedClientOptions {
    FeedAddress address;
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds firstRetry{1000};  // doubled after each failed attempt ...
    std::chrono::milliseconds retryCap{15000};   // ... up to this; back to firstRetry after a connect
    FeedQueueBounds queueBounds;
    int receiveBufferBytes = 4 << 20;
};

struct FeedClientCounters {
    std::size_t bytesRead = 0;
    std::size_t messages = 0;
    std::size_t connects = 0;
    std::size_t strayBytes = 0;
};

class FeedClient {
public:
    explicit FeedClient(FeedClientOptions options);
    ~FeedClient();  // stops and joins the reading thread
    FeedClient(const FeedClient&) = delete;
    FeedClient& operator=(const FeedClient&) = delete;

    void start();
    void stop();

    // The consumer's side: never blocks the reader.
    std::size_t drain(std::vector<FeedItem>& out) { return queue_.drain(out); }
    bool waitForItems(std::chrono::milliseconds timeout) { return queue_.waitForItems(timeout); }

    // Read from any thread.
    FeedClientCounters counters() const;
    const FeedAddress& address() const { return options_.address; }

private:
    struct Reader;

    FeedClientOptions options_;
    FeedQueue queue_;
    std::unique_ptr<Reader> reader_;
    std::thread thread_;
    std::atomic<std::size_t> bytesRead_{0};
    std::atomic<std::size_t> messages_{0};
    std::atomic<std::size_t> connects_{0};
    std::atomic<std::size_t> strayBytes_{0};
};

}  // namespace korvel::feed
