// Drains the client's queue without blocking its reader and decodes each message here.
#include "host/feed_run/client_source.h"

namespace korvel::feed_run {
namespace {

FeedStatus::State statusState(feed::ConnectionState state) {
    switch (state) {
        case feed::ConnectionState::waiting: return FeedStatus::State::waiting;
        case feed::ConnectionState::connected: return FeedStatus::State::connected;
        case feed::ConnectionState::lost: return FeedStatus::State::lost;
        case feed::ConnectionState::retrying: return FeedStatus::State::retrying;
    }
    return FeedStatus::State::waiting;
}

}  // namespace

FeedItem decodedItem(const feed::FeedItem& raw, const feed::FeedAddress& address, feed::FeedDecoder& decoder) {
    switch (raw.kind) {
        case feed::FeedItem::Kind::message: {
            auto decoded = decoder.decode(raw.text, raw.receivedAt);
            if (!decoded) return FeedNote{decoded.error()};
            return std::move(decoded.value());
        }
        case feed::FeedItem::Kind::connection: {
            const double retry = std::chrono::duration<double>(raw.retryIn).count();
            return FeedStatus{statusState(raw.state), address.text(), raw.detail, retry};
        }
        case feed::FeedItem::Kind::dropped: return FeedNote{raw.detail};
    }
    return FeedNote{"an item the reader does not name"};
}

ClientSource::ClientSource(feed::FeedClientOptions options, std::function<void(const feed::FeedItem&)> raw)
    : client_(std::move(options)), raw_(std::move(raw)) {
    client_.start();
}

void ClientSource::drain(std::vector<FeedItem>& out) {
    taken_.clear();
    client_.drain(taken_);
    for (const feed::FeedItem& raw : taken_) {
        if (raw_) raw_(raw);
        out.push_back(decodedItem(raw, client_.address(), decoder_));
    }
}

}  // namespace korvel::feed_run
