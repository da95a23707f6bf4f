// What the reading thread hands the consumer: framed messages stamped on arrival, connection changes
// and framing notes, in a queue the reader never waits on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "host/feed/feed_message.h"

namespace korvel::feed {

enum class ConnectionState {
    waiting,    // nothing listens there yet (the game is closed, or its feed is off)
    connected,  // the connection is open; silence on it is normal (menus)
    lost,       // an open connection ended
    retrying,   // the next attempt is `retryIn` away
};
std::string_view connectionStateName(ConnectionState state);  // "waiting", "connected", "lost", "retrying"

struct FeedItem {
    enum class Kind {
        message,     // `text` is one framed object, `receivedAt` when its last bytes arrived
        connection,  // `state` changed; `detail` says why ("connection refused", "end of stream")
        dropped,     // the reader dropped something: `detail` says what ("a message past 1 MiB")
    };
    Kind kind = Kind::message;
    bool snapshot = false;  // a message that is an UpdateState: the next one supersedes it
    std::string text;
    FeedClock::time_point receivedAt{};
    ConnectionState state = ConnectionState::waiting;
    std::chrono::milliseconds retryIn{0};
    std::string detail;
};

struct FeedQueueBounds {
    // Past this much message text the oldest snapshots go (never the newest): a later one holds
    // every count, so a backlog of them is memory for nothing.
    std::size_t snapshotBytes = std::size_t{4} << 20;
    // Past this, events go too, oldest first: the consumer has stopped.
    std::size_t messageBytes = std::size_t{64} << 20;
};

// Many writers, one reader. push() takes a short lock and never waits for the consumer; what the
// bounds drop, a `dropped` item at the next drain counts. Order is kept.
class FeedQueue {
public:
    explicit FeedQueue(FeedQueueBounds bounds);

    void push(FeedItem item);
    // Moves everything queued into OUT (appending); returns how many.
    std::size_t drain(std::vector<FeedItem>& out);
    // Waits up to TIMEOUT for something to drain; true when there is.
    bool waitForItems(std::chrono::milliseconds timeout);
    // Wakes every waiter (when the reader stops).
    void wake();

    // Message text queued now, and the most there has been; any thread.
    std::size_t queuedBytes() const;
    std::size_t peakQueuedBytes() const;

private:
    bool dropOldest(bool snapshotsOnly);

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<FeedItem> items_;
    std::size_t queuedBytes_ = 0;
    std::size_t peakQueuedBytes_ = 0;
    FeedQueueBounds bounds_;
    std::size_t snapshotsDropped_ = 0;  // since the last drain
    std::size_t eventsDropped_ = 0;
    bool woken_ = false;
};

}  // namespace korvel::feed
