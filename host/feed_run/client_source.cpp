// Drains the client's queue without blocking its reader and decodes here what the host will use.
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
    // Reached only for a value outside the four enumerators.
    return FeedStatus::State::waiting;
}

}  // namespace

FeedItem decodedItem(const feed::FeedItem& raw, const feed::FeedAddress& address, feed::FeedDecoder& decoder) {
    switch (raw.kind) {
        case feed::FeedItem::Kind::message: {
            // Decoding happens here on the draining thread; a refusal becomes a note holding the
            // decoder's error text.
            auto decoded = decoder.decode(raw.text, raw.receivedAt);
            if (!decoded) return FeedNote{decoded.error()};
            return std::move(decoded.value());
        }
        case feed::FeedItem::Kind::connection: {
            // The retry delay goes out as seconds in a double: 1500 ms becomes 1.5.
            const double retry = std::chrono::duration<double>(raw.retryIn).count();
            return FeedStatus{statusState(raw.state), address.text(), raw.detail, retry};
        }
        case feed::FeedItem::Kind::dropped: return FeedNote{raw.detail};
    }
    return FeedNote{"an item the reader does not name"};
}

std::size_t appendLatestDecoded(const std::vector<feed::FeedItem>& raw, const feed::FeedAddress& address,
                                feed::FeedDecoder& decoder, std::vector<FeedItem>& out) {
    const auto isSnapshot = [](const feed::FeedItem& item) {
        return item.kind == feed::FeedItem::Kind::message && item.snapshot;
    };
    std::size_t passedOver = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A snapshot directly followed by another is skipped undecoded, so it never reaches the
        // decoder or its counters. For snapshot, snapshot, event, snapshot, snapshot, the second,
        // the event and the fifth are decoded, and 2 is returned.
        if (isSnapshot(raw[i]) && i + 1 < raw.size() && isSnapshot(raw[i + 1])) {
            ++passedOver;
            continue;
        }
        out.push_back(decodedItem(raw[i], address, decoder));
    }
    return passedOver;
}

ClientSource::ClientSource(feed::FeedClientOptions options, std::function<void(const feed::FeedItem&)> raw)
    : client_(std::move(options)), raw_(std::move(raw)) {
    // Reading starts as soon as the source is built.
    client_.start();
}

void ClientSource::drain(std::vector<FeedItem>& out) {
    // taken_ is a member so that its capacity carries over from one drain to the next.
    taken_.clear();
    client_.drain(taken_);
    if (raw_) {
        // The raw callback sees every item, including the snapshots that decoding then passes
        // over.
        for (const feed::FeedItem& raw : taken_) raw_(raw);
    }
    // The count of passed-over snapshots is dropped here.
    appendLatestDecoded(taken_, client_.address(), decoder_, out);
}

}  // namespace korvel::feed_run
