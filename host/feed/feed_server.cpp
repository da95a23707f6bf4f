// The server's one Asio loop: accepting, the script's timer, and each client's bounded write queue.
#include "host/feed/feed_server.h"

#include <deque>
#include <list>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "host/feed/write_chunks.h"

namespace korvel::feed {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// Plays a prebuilt message script to every connected client on one io_context. The acceptor makes
// a Client for each connection, and the first client to become ready (or a posted call, when not
// waiting) starts the script clock. One steady_timer fires at each message's due time, at / speed
// after the start, and each due group is turned into one batch. Raw clients get that batch cut
// into chunker pieces, while WebSocket clients get one message per text. A client whose queued
// bytes would pass maxBacklogBytes is closed rather than waited on; at the end the acceptor closes
// and clients get up to kDrainGrace to drain.
constexpr auto kDrainGrace = std::chrono::seconds(5);

// One connected client: pieces waiting to be written, one write in flight at a time.
class Client : public std::enable_shared_from_this<Client> {
public:
    // When serving WebSocket, the socket is moved into the stream and raw_ is left moved-from, so
    // socket() must pick the layer that holds the live socket.
    Client(tcp::socket socket, bool webSocket) : raw_(std::move(socket)) {
        if (webSocket) web_.emplace(std::move(raw_));
    }

    // READY runs once the client can take messages: at once for raw TCP, or after the WebSocket
    // handshake, and never if the handshake fails. Reading starts only after that point.
    void begin(std::function<void()> ready) {
        if (!web_) {
            ready_ = true;
            ready();
            discardInput();
            return;
        }
        // Capturing shared_from_this keeps the client alive while the handshake is pending, which
        // needs the object to be owned by a shared_ptr, as accept() does.
        web_->async_accept([self = shared_from_this(), ready = std::move(ready)](const error_code& error) {
            if (error) return self->close();
            self->ready_ = true;
            // Every frame written from here on is a text frame.
            self->web_->text(true);
            ready();
            self->discardInput();
        });
    }

    // While the handshake is pending this is false, so forEachClient neither writes to nor drops
    // the client; groups sent in that window never reach it.
    bool ready() const { return ready_ && !closed_; }
    bool closed() const { return closed_; }
    std::size_t backlog() const { return backlogBytes_; }
    bool webSocket() const { return web_.has_value(); }

    // The byte count rises before the piece is queued. A write starts only when none is in flight,
    // and the completion chain in writeNext picks up later pieces, so only one write is ever
    // outstanding.
    void queue(std::string piece) {
        if (closed_) return;
        backlogBytes_ += piece.size();
        pending_.push_back(std::move(piece));
        if (!writing_) writeNext();
    }

    // After what is queued has gone.
    void closeWhenDrained() {
        // If a write is in flight, writeNext closes the client once the queue empties; otherwise
        // it closes at once.
        closeAfterDrain_ = true;
        if (!writing_) close();
    }

    void close() {
        // Closing a second time does nothing. Pending reads and writes then complete with an
        // error, and their handlers only close again.
        if (closed_) return;
        closed_ = true;
        error_code ignored;
        socket().shutdown(tcp::socket::shutdown_both, ignored);
        socket().close(ignored);
    }

private:
    tcp::socket& socket() { return web_ ? web_->next_layer() : raw_; }

    // The front piece stays in the deque until its write completes, because the buffer points into
    // it. push_back on a deque keeps references to existing elements valid.
    void writeNext() {
        if (pending_.empty() || closed_) {
            writing_ = false;
            if (closeAfterDrain_) close();
            return;
        }
        writing_ = true;
        auto done = [self = shared_from_this()](const error_code& error, std::size_t) {
            // The backlog is reduced before the error check, so it counts only pieces not yet
            // finished, even on failure.
            self->backlogBytes_ -= self->pending_.front().size();
            self->pending_.pop_front();
            if (error) return self->close();
            self->writeNext();
        };
        if (web_) {
            web_->async_write(asio::buffer(pending_.front()), std::move(done));
        } else {
            asio::async_write(raw_, asio::buffer(pending_.front()), std::move(done));
        }
    }

    // A client may write commands; the game ignores those it does not act on, and so does this server.
    void discardInput() {
        if (web_) {
            // Each message is cleared after it is read so the buffer does not grow; a read error
            // closes the client.
            web_->async_read(input_, [self = shared_from_this()](const error_code& error, std::size_t) {
                if (error) return self->close();
                self->input_.clear();
                self->discardInput();
            });
            return;
        }
        // The same 4096-byte scratch buffer is reused for every read, and its contents are never
        // looked at.
        raw_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](const error_code& error, std::size_t) {
            if (error) return;  // the client half-closed or went; writes will tell
            self->discardInput();
        });
    }

    tcp::socket raw_;
    std::optional<websocket::stream<tcp::socket>> web_;
    std::deque<std::string> pending_;
    std::size_t backlogBytes_ = 0;
    bool writing_ = false;
    bool ready_ = false;
    bool closed_ = false;
    bool closeAfterDrain_ = false;
    boost::beast::flat_buffer input_;
    std::array<char, 4096> scratch_{};
};

}  // namespace

struct FeedServer::Impl {
    // The members are built in declaration order, so io exists before acceptor(io) and timer(io).
    // chunker reads this->options because the parameter has already been moved from.
    Impl(FeedServerOptions options, std::vector<ScriptedMessage> script)
        : options(std::move(options)), script(std::move(script)), acceptor(io), timer(io),
          chunker(this->options.chunkSeed) {}

    void accept() {
        // The handler re-arms accept() after each connection. An error, as when finish or stopNow
        // closes the acceptor, ends the chain.
        acceptor.async_accept([this](const error_code& error, tcp::socket socket) {
            if (error) return;  // closed at the end
            error_code ignored;
            // no_delay stops small messages from being held back by Nagle's algorithm.
            socket.set_option(tcp::no_delay(true), ignored);
            if (options.sendBufferBytes > 0) {
                socket.set_option(asio::socket_base::send_buffer_size(options.sendBufferBytes), ignored);
            }
            auto client = std::make_shared<Client>(std::move(socket), options.listen.webSocket);
            clients.push_back(client);
            ++accepted;
            // Only the first ready client starts the clock. Later clients join mid-script and get
            // only the groups sent after they become ready.
            client->begin([this] {
                if (!started) beginScript();
            });
            accept();
        });
    }

    void beginScript() {
        started = true;
        scriptStart = std::chrono::steady_clock::now();
        scheduleNext();
    }

    void scheduleNext() {
        if (next >= script.size()) return finish();
        // The due time is an absolute time: at 90 and speed 2 give 45 s after scriptStart. Late
        // timer wakeups therefore do not add up as drift.
        const auto due = scriptStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(script[next].at / options.speed));
        timer.expires_at(due);
        timer.async_wait([this](const error_code& error) {
            // An error means the wait was cancelled by stopNow, and the chain ends there.
            if (error) return;
            sendDue();
            scheduleNext();
        });
    }

    // Every message due by now, one tick's group at a time, each group one batch.
    void sendDue() {
        const auto now = std::chrono::steady_clock::now();
        while (next < script.size()) {
            const auto due = scriptStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(script[next].at / options.speed));
            if (due > now) break;
            // A group is the due message plus every following sameTick message, whatever their own
            // at values are.
            std::vector<const std::string*> group{&script[next].text};
            ++next;
            while (next < script.size() && script[next].sameTick) group.push_back(&script[next++].text);
            sendGroup(group);
        }
    }

    void sendGroup(const std::vector<const std::string*>& group) {
        std::string batch;
        for (const std::string* text : group) batch += *text;
        messagesSent += group.size();
        // The pieces are views into batch, so each one is copied into a string before batch goes
        // out of scope.
        const std::vector<std::string_view> pieces = chunker.cut(batch);
        forEachClient(
            [&](Client& client) {
                if (client.webSocket()) {
                    for (const std::string* text : group) client.queue(*text);
                } else {
                    for (const std::string_view piece : pieces) client.queue(std::string(piece));
                }
                // Both client kinds are counted at the batch size, which is also the size passed
                // to forEachClient for the backlog check.
                bytesQueued += batch.size();
            },
            batch.size());
    }

    // The bytes are sent exactly as given: a raw client gets them unsplit, and a WebSocket client
    // gets them as one text message.
    void sendRaw(const std::string& bytes) {
        forEachClient(
            [&](Client& client) {
                client.queue(bytes);
                bytesQueued += bytes.size();
            },
            bytes.size());
    }

    // Calls WRITE for every ready client that can take ADDING more bytes; drops those that cannot.
    template <typename Write>
    void forEachClient(Write write, std::size_t adding) {
        for (auto it = clients.begin(); it != clients.end();) {
            Client& client = **it;
            // Clients closed by a write error or by the other side are removed here, lazily.
            if (client.closed()) {
                it = clients.erase(it);
                continue;
            }
            if (client.ready()) {
                // With a 16 MiB limit, a backlog of 100 bytes under the limit, and a 200-byte
                // batch, the client is dropped.
                if (client.backlog() + adding > options.maxBacklogBytes) {
                    ++droppedForBacklog;
                    client.close();
                    it = clients.erase(it);
                    continue;
                }
                write(client);
            }
            ++it;
        }
    }

    // The script is over: every client gets what is queued for it, then its connection closes; one
    // that does not take it within the grace period is closed anyway, so the server always ends.
    void finish() {
        error_code ignored;
        acceptor.close(ignored);
        for (const auto& client : clients) client->closeWhenDrained();
        // From here on the timer is free for the drain poll, since scheduleNext has finished.
        finishDeadline = std::chrono::steady_clock::now() + kDrainGrace;
        awaitDrain();
    }

    void awaitDrain() {
        // This polls every 20 ms. Once the list is empty and the acceptor is closed, nothing is
        // pending and io.run returns.
        clients.remove_if([](const std::shared_ptr<Client>& client) { return client->closed(); });
        if (clients.empty()) return;
        if (std::chrono::steady_clock::now() >= finishDeadline) {
            for (const auto& client : clients) client->close();
            clients.clear();
            return;
        }
        timer.expires_after(std::chrono::milliseconds(20));
        timer.async_wait([this](const error_code& error) {
            if (!error) awaitDrain();
        });
    }

    void stopNow() {
        // Setting next to the script size stops further sending. cancel() makes both the script
        // wait and the drain wait complete with an error, so neither chain continues.
        next = script.size();
        error_code ignored;
        acceptor.close(ignored);
        timer.cancel();
        for (const auto& client : clients) client->close();
        clients.clear();
    }

    FeedServerOptions options;
    std::vector<ScriptedMessage> script;
    asio::io_context io;
    tcp::acceptor acceptor;
    asio::steady_timer timer;
    WriteChunker chunker;
    std::list<std::shared_ptr<Client>> clients;
    std::chrono::steady_clock::time_point scriptStart{};
    std::chrono::steady_clock::time_point finishDeadline{};
    std::size_t next = 0;
    bool started = false;
    std::atomic<std::size_t> accepted{0};
    std::atomic<std::size_t> droppedForBacklog{0};
    std::atomic<std::size_t> messagesSent{0};
    std::atomic<std::size_t> bytesQueued{0};
    std::uint16_t boundPort = 0;
};

Result<std::unique_ptr<FeedServer>> FeedServer::open(FeedServerOptions options, std::vector<ScriptedMessage> script) {
    auto impl = std::make_unique<Impl>(std::move(options), std::move(script));
    const FeedAddress& listen = impl->options.listen;
    const std::string where = listen.text();
    error_code error;
    const asio::ip::address address = asio::ip::make_address(listen.host, error);
    // make_address takes only numeric addresses, so host names are refused here.
    if (error) return Error{"cannot listen on " + where + ": give a numeric address (127.0.0.1 or ::1)"};
    const tcp::endpoint endpoint(address, listen.port);
    impl->acceptor.open(endpoint.protocol(), error);
    if (!error) impl->acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) impl->acceptor.bind(endpoint, error);
    if (!error) impl->acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) return Error{"cannot listen on " + where + ": " + error.message()};
    // The port is read after bind so that port 0 reports the port the system chose.
    impl->boundPort = impl->acceptor.local_endpoint().port();
    impl->accept();
    // The clock starts when the loop first runs, not at open. The raw pointer stays valid because
    // FeedServer owns impl.
    if (!impl->options.waitForClient) asio::post(impl->io, [raw = impl.get()] { raw->beginScript(); });
    return std::unique_ptr<FeedServer>(new FeedServer(std::move(impl)));
}

FeedServer::FeedServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FeedServer::~FeedServer() { stop(); }

std::uint16_t FeedServer::port() const { return impl_->boundPort; }

void FeedServer::run() {
    impl_->io.run();
    // This flag is set however the loop ended, whether the script finished or stop was called.
    finished_ = true;
}

void FeedServer::start() {
    // A second start is ignored while the thread exists.
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { run(); });
}

void FeedServer::stop() {
    // stopNow runs on the loop thread; join then waits for that loop to return.
    asio::post(impl_->io, [impl = impl_.get()] { impl->stopNow(); });
    if (thread_.joinable()) thread_.join();
}

void FeedServer::sendRaw(std::string bytes) {
    asio::post(impl_->io, [impl = impl_.get(), bytes = std::move(bytes)] { impl->sendRaw(bytes); });
}

void FeedServer::closeConnections() {
    // Only connections close here. The acceptor and the script go on, so clients may reconnect.
    asio::post(impl_->io, [impl = impl_.get()] {
        for (const auto& client : impl->clients) client->close();
        impl->clients.clear();
    });
}

FeedServerCounters FeedServer::counters() const {
    // Each counter is atomic, so this can be read from any thread while the loop runs.
    return {impl_->accepted.load(), impl_->droppedForBacklog.load(), impl_->messagesSent.load(),
            impl_->bytesQueued.load()};
}

}  // namespace korvel::feed
