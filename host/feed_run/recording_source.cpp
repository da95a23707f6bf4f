// Reads ahead one item at a time, so a long recording never sits in memory.
#include "host/feed_run/recording_source.h"

#include "host/feed_run/client_source.h"

namespace korvel::feed_run {
namespace {

constexpr int kMaxFailuresInARow = 100;

}  // namespace

RecordingSource::RecordingSource(feed::RecordingReader reader, std::string name, double speed)
    : reader_(std::move(reader)), name_(std::move(name)), speed_(speed > 0.0 ? speed : 1.0) {}

void RecordingSource::drain(std::vector<FeedItem>& out) {
    if (ended_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!start_) start_ = now;
    const double elapsed = std::chrono::duration<double>(now - *start_).count() * speed_;
    feed::FeedAddress where;
    // A file that fails line after line (a disk error) ends the playback rather than spinning.
    for (int failures = 0;;) {
        if (!pending_) {
            auto next = reader_.next();
            if (!next) {
                out.push_back(FeedNote{next.error()});
                if (++failures < kMaxFailuresInARow) continue;
                ended_ = true;
                out.push_back(FeedStatus{FeedStatus::State::ended, name_, "too many unreadable lines", 0.0});
                return;
            }
            if (!next.value()) {
                ended_ = true;
                out.push_back(FeedStatus{FeedStatus::State::ended, name_, "", 0.0});
                return;
            }
            pending_ = std::move(*next.value());
        }
        if (pending_->t > elapsed) return;
        feed::FeedItem raw = std::move(pending_->item);
        pending_.reset();
        raw.receivedAt = now;
        FeedItem item = decodedItem(raw, where, decoder_);
        if (auto* status = std::get_if<FeedStatus>(&item)) status->address = name_;
        out.push_back(std::move(item));
    }
}

}  // namespace korvel::feed_run
