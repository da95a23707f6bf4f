// The reading thread: one Asio loop that connects, reads and frames, and waits out the back-off.
#include "host/feed/feed_client.h"

#include <algorithm>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "host/feed/envelope_event.h"
#include "host/feed/feed_framer.h"
#include "host/feed/feed_stream.h"

namespace korvel::feed {

namespace asio = boost::asio;

// Every member except client is touched only from handlers run by io on the reading thread. The
// consumer shares only the client's atomic counters and its queue.
struct FeedClient::Reader {
    Reader(FeedClient& client) : client(client), retryTimer(io), nextRetry(client.options_.firstRetry) {}

    void connect() {
        if (stopping) return;
        framer.reset();  // a partial object from the last connection is not the start of this one
        stream = makeFeedStream(io, client.options_.address,
                                {client.options_.connectTimeout, client.options_.receiveBufferBytes});
        // The completion either starts the read loop or hands over to retry. Nothing is pushed
        // after stopping is set.
        stream->connect([this](std::string error) {
            if (stopping) return;
            if (!error.empty()) {
                // Refused once is "waiting"; the same again is said only as the next retry.
                if (!waitingSaid || error != lastError) {
                    say(ConnectionState::waiting, error);
                    waitingSaid = true;
                    lastError = error;
                }
                return retry();
            }
            // A successful connect resets the suppression of repeated "waiting" reports and the
            // back-off. The next failure is reported again and waits firstRetry.
            waitingSaid = false;
            lastError.clear();
            nextRetry = client.options_.firstRetry;
            ++client.connects_;
            say(ConnectionState::connected, {});
            read();
        });
    }

    void read() {
        // Each completed read arms the next one, which forms the loop. An error breaks the chain,
        // reports "lost" and hands over to retry.
        stream->read([this](std::string_view bytes, std::string error) {
            if (stopping) return;
            if (!error.empty()) {
                say(ConnectionState::lost, error);
                return retry();
            }
            // All frames cut from one read share this arrival stamp.
            const auto now = FeedClock::now();
            client.bytesRead_ += bytes.size();
            frames.clear();
            const std::size_t strayBefore = framer.strayBytes();
            framer.append(bytes, frames);
            // The framer's stray count is cumulative until reset, so only this read's increase is
            // added.
            client.strayBytes_ += framer.strayBytes() - strayBefore;
            for (Frame& frame : frames) {
                FeedItem item;
                if (frame.kind == Frame::Kind::object) {
                    item.kind = FeedItem::Kind::message;
                    // Decided here, without decoding, so the queue can tell superseded snapshots
                    // from events.
                    item.snapshot = isUpdateStateEnvelope(frame.text);
                    item.text = std::move(frame.text);
                    item.receivedAt = now;
                    ++client.messages_;
                } else {
                    item.kind = FeedItem::Kind::dropped;
                    item.detail = frame.kind == Frame::Kind::tooLarge ? "a message longer than 1 MiB was dropped"
                                                                      : "a message nested too deep was dropped";
                }
                client.queue_.push(std::move(item));
            }
            read();
        });
    }

    // Closes the stream, tells the consumer the wait, then schedules the reconnect. With the
    // defaults the waits run 1000, 2000, 4000, 8000 ms, then 15000 ms from then on.
    void retry() {
        stream->close();
        FeedItem item;
        item.kind = FeedItem::Kind::connection;
        item.state = ConnectionState::retrying;
        item.retryIn = nextRetry;
        client.queue_.push(std::move(item));
        retryTimer.expires_after(nextRetry);
        nextRetry = std::min(nextRetry * 2, client.options_.retryCap);
        // A cancelled wait reports an error, so no reconnect follows shutDown.
        retryTimer.async_wait([this](const boost::system::error_code& error) {
            if (!error) connect();
        });
    }

    void say(ConnectionState state, std::string detail) {
        FeedItem item;
        item.kind = FeedItem::Kind::connection;
        item.state = state;
        item.detail = std::move(detail);
        client.queue_.push(std::move(item));
    }

    void shutDown() {
        // Set first, so handlers completing with errors after the cancel and close return at once
        // instead of retrying.
        stopping = true;
        retryTimer.cancel();
        if (stream) stream->close();
    }

    FeedClient& client;
    asio::io_context io;
    asio::steady_timer retryTimer;
    std::unique_ptr<FeedStream> stream;
    FeedFramer framer;
    std::vector<Frame> frames;
    std::chrono::milliseconds nextRetry;
    std::string lastError;
    bool waitingSaid = false;
    bool stopping = false;
};

FeedClient::FeedClient(FeedClientOptions options) : options_(std::move(options)), queue_(options_.queueBounds) {}

FeedClient::~FeedClient() { stop(); }

void FeedClient::start() {
    // A second start while already running does nothing.
    if (reader_) return;
    reader_ = std::make_unique<Reader>(*this);
    // The first connect is posted before run, so the loop has work and run does not return at
    // once.
    asio::post(reader_->io, [reader = reader_.get()] { reader->connect(); });
    thread_ = std::thread([reader = reader_.get()] { reader->io.run(); });
}

void FeedClient::stop() {
    if (!reader_) return;
    // shutDown runs on the reading thread. Once the timer and stream are cancelled and no handler
    // re-arms, run has no work left and returns, which lets join finish.
    asio::post(reader_->io, [reader = reader_.get()] { reader->shutDown(); });
    thread_.join();
    // The Reader is destroyed only after the thread has joined, because its handlers and the
    // thread hold raw pointers to it.
    reader_.reset();
    queue_.wake();
}

FeedClientCounters FeedClient::counters() const {
    // Each counter is loaded on its own, so the four values may come from slightly different
    // moments.
    return {bytesRead_.load(), messages_.load(), connects_.load(), strayBytes_.load()};
}

}  // namespace korvel::feed
