// The hand-over queue between the reading thread and the consumer.
#include "host/feed/feed_queue.h"

namespace korvel::feed {

std::string_view connectionStateName(ConnectionState state) {
    switch (state) {
        case ConnectionState::waiting: return "waiting";
        case ConnectionState::connected: return "connected";
        case ConnectionState::lost: return "lost";
        case ConnectionState::retrying: return "retrying";
    }
    return "waiting";
}

FeedQueue::FeedQueue(std::size_t maxQueuedBytes) : maxQueuedBytes_(maxQueuedBytes) {}

void FeedQueue::push(FeedItem item) {
    {
        const std::lock_guard lock(mutex_);
        queuedBytes_ += item.text.size();
        items_.push_back(std::move(item));
        while (queuedBytes_ > maxQueuedBytes_ && !items_.empty()) {
            // The consumer is far behind: the oldest message goes, never a connection change.
            auto oldest = items_.begin();
            while (oldest != items_.end() && oldest->kind != FeedItem::Kind::message) ++oldest;
            if (oldest == items_.end()) break;
            queuedBytes_ -= oldest->text.size();
            items_.erase(oldest);
            ++droppedSinceDrain_;
        }
    }
    ready_.notify_one();
}

std::size_t FeedQueue::drain(std::vector<FeedItem>& out) {
    std::deque<FeedItem> taken;
    std::size_t dropped = 0;
    {
        const std::lock_guard lock(mutex_);
        taken.swap(items_);
        queuedBytes_ = 0;
        dropped = droppedSinceDrain_;
        droppedSinceDrain_ = 0;
        woken_ = false;
    }
    const std::size_t count = taken.size() + (dropped > 0 ? 1 : 0);
    if (dropped > 0) {
        FeedItem note;
        note.kind = FeedItem::Kind::dropped;
        note.detail = std::to_string(dropped) + " messages dropped: they waited too long to be read";
        out.push_back(std::move(note));
    }
    for (FeedItem& item : taken) out.push_back(std::move(item));
    return count;
}

bool FeedQueue::waitForItems(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, timeout, [this] { return !items_.empty() || droppedSinceDrain_ > 0 || woken_; });
    return !items_.empty() || droppedSinceDrain_ > 0;
}

void FeedQueue::wake() {
    {
        const std::lock_guard lock(mutex_);
        woken_ = true;
    }
    ready_.notify_all();
}

}  // namespace korvel::feed
