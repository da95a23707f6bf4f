// The feed client as the live run's source: its framed messages decoded on the consumer's side, its connection changes as statuses.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "host/feed/feed_client.h"
#include "host/feed/feed_decoder.h"
#include "host/feed_run/feed_source.h"

namespace korvel::feed_run {

class ClientSource : public FeedSource {
public:
    // Starts the client's reading thread. `raw`, when set, sees every item as the reader queued it,
    // before decoding (a recording keeps them so), on the draining thread.
    explicit ClientSource(feed::FeedClientOptions options, std::function<void(const feed::FeedItem&)> raw = {});

    void drain(std::vector<FeedItem>& out) override;
    // Waits up to TIMEOUT for something to drain.
    bool wait(std::chrono::milliseconds timeout) { return client_.waitForItems(timeout); }
    const feed::DecodeCounters& counters() const { return decoder_.counters(); }

private:
    feed::FeedClient client_;
    feed::FeedDecoder decoder_;
    std::function<void(const feed::FeedItem&)> raw_;
    std::vector<feed::FeedItem> taken_;
};

// A raw item as the live run reads it, decoded with DECODER; a message the decoder refuses, and
// anything the reader dropped, is a note.
FeedItem decodedItem(const feed::FeedItem& raw, const feed::FeedAddress& address, feed::FeedDecoder& decoder);

// RAW decoded into OUT in order, but of consecutive snapshots only the last: the ones before it change
// nothing the host shows, and decoding each would let a fast feed outrun the frames. Returns how many
// were passed over.
std::size_t appendLatestDecoded(const std::vector<feed::FeedItem>& raw, const feed::FeedAddress& address,
                                feed::FeedDecoder& decoder, std::vector<FeedItem>& out);

}  // namespace korvel::feed_run
