// The hand-over queue between the reading thread and the consumer.
#include "host/feed/feed_queue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace korvel::feed {

// The return after the switch only serves a value outside the four enumerators.
std::string_view connectionStateName(ConnectionState state) {
    switch (state) {
        case ConnectionState::waiting: return "waiting";
        case ConnectionState::connected: return "connected";
        case ConnectionState::lost: return "lost";
        case ConnectionState::retrying: return "retrying";
    }
    return "waiting";
}

FeedQueue::FeedQueue(FeedQueueBounds bounds) : bounds_(bounds) {}

// Finds the oldest message item, and only a snapshot when snapshotsOnly is set; connection and
// dropped items are never candidates. The last item is never one either, so false comes back for
// an empty queue, a single item, or no candidate ahead of the last, and that false is what ends
// push's loops.
bool FeedQueue::dropOldest(bool snapshotsOnly) {
    // The newest item stays: a snapshot alone in the queue is the latest state there is.
    const auto last = items_.empty() ? items_.end() : std::prev(items_.end());
    auto oldest = items_.begin();
    while (oldest != last && !(oldest->kind == FeedItem::Kind::message && (oldest->snapshot || !snapshotsOnly)))
        ++oldest;
    if (oldest == last) return false;
    queuedBytes_ -= oldest->text.size();
    ++(oldest->snapshot ? snapshotsDropped_ : eventsDropped_);
    items_.erase(oldest);
    return true;
}

void FeedQueue::push(FeedItem item) {
    {
        const std::lock_guard lock(mutex_);
        queuedBytes_ += item.text.size();
        items_.push_back(std::move(item));
        // Stale snapshots go first, down to snapshotBytes; events go too only past messageBytes.
        // Example with the default bounds: states piling past 4 MiB shed the oldest states while
        // every event stays.
        while (queuedBytes_ > bounds_.snapshotBytes && dropOldest(true)) {}
        // Connection changes are never dropped: they are few, and say what the feed is doing.
        while (queuedBytes_ > bounds_.messageBytes && dropOldest(false)) {}
        peakQueuedBytes_ = std::max(peakQueuedBytes_, queuedBytes_);
    }
    // Notified after the lock is released, so the woken consumer does not block at once on mutex_.
    ready_.notify_one();
}

std::size_t FeedQueue::drain(std::vector<FeedItem>& out) {
    std::deque<FeedItem> taken;
    std::size_t snapshots = 0;
    std::size_t events = 0;
    {
        const std::lock_guard lock(mutex_);
        // The swap empties the queue under the lock; the note and the moves into OUT happen after
        // it is released.
        taken.swap(items_);
        queuedBytes_ = 0;
        snapshots = std::exchange(snapshotsDropped_, 0);
        events = std::exchange(eventsDropped_, 0);
        woken_ = false;
    }
    const bool dropped = snapshots > 0 || events > 0;
    // The note goes ahead of the items and counts among them: 3 events and 1 snapshot dropped read
    // "3 events and 1 superseded state dropped: ...".
    const std::size_t count = taken.size() + (dropped ? 1 : 0);
    if (dropped) {
        FeedItem note;
        note.kind = FeedItem::Kind::dropped;
        const auto counted = [](std::size_t n, const char* one, const char* many) {
            return std::to_string(n) + " " + (n == 1 ? one : many);
        };
        const std::string what = events == 0      ? counted(snapshots, "superseded state", "superseded states")
                                 : snapshots == 0 ? counted(events, "event", "events")
                                                  : counted(events, "event", "events") + " and " +
                                                        counted(snapshots, "superseded state", "superseded states");
        note.detail = what + " dropped: they waited too long to be read";
        out.push_back(std::move(note));
    }
    for (FeedItem& item : taken) out.push_back(std::move(item));
    return count;
}

bool FeedQueue::waitForItems(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, timeout,
                    [this] { return !items_.empty() || snapshotsDropped_ > 0 || eventsDropped_ > 0 || woken_; });
    // False after a timeout or a wake() with nothing queued; a dropped tally alone counts, since
    // drain reports it.
    return !items_.empty() || snapshotsDropped_ > 0 || eventsDropped_ > 0;
}

void FeedQueue::wake() {
    {
        const std::lock_guard lock(mutex_);
        woken_ = true;
    }
    ready_.notify_all();
}

std::size_t FeedQueue::queuedBytes() const {
    const std::lock_guard lock(mutex_);
    return queuedBytes_;
}

std::size_t FeedQueue::peakQueuedBytes() const {
    const std::lock_guard lock(mutex_);
    return peakQueuedBytes_;
}

}  // namespace korvel::feed
