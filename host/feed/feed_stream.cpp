// Raw TCP and WebSocket streams for the client, each with a connect deadline.
#include "host/feed/feed_stream.h"

#include <array>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "host/feed/feed_framer.h"

namespace korvel::feed {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// Plain wording for the three endings a player is likeliest to meet; any other code falls back to
// the Asio message text.
std::string describe(const error_code& error) {
    if (error == asio::error::connection_refused) return "connection refused";
    if (error == asio::error::eof) return "the game closed the connection";
    if (error == asio::error::connection_reset) return "the connection was reset";
    return error.message();
}

// Resolves and connects SOCKET within the deadline; shared by both kinds.
class Connector {
public:
    Connector(asio::io_context& io, const FeedAddress& address, const StreamOptions& options)
        : resolver_(io), timer_(io), address_(address), options_(options) {}

    // One connect at a time per Connector: the timer, the resolver and timedOut_ are shared, and
    // the handlers hold this and SOCKET by reference, so both must outlive the pending operations.
    // timedOut_ is reset so that an earlier timeout does not colour this attempt.
    void connect(tcp::socket& socket, std::function<void(std::string)> done) {
        timedOut_ = false;
        timer_.expires_after(options_.connectTimeout);
        timer_.async_wait([this, &socket](const error_code& error) {
            // An error here means the timer was cancelled by finish or cancel, so the deadline has
            // not passed.
            if (error) return;
            timedOut_ = true;
            // Cancelling the resolve or closing the socket makes whichever step is pending fail;
            // finish then reports the timeout instead of that step's own error.
            resolver_.cancel();
            error_code ignored;
            socket.close(ignored);
        });
        resolver_.async_resolve(
            address_.host, std::to_string(address_.port),
            [this, &socket, done = std::move(done)](const error_code& error, tcp::resolver::results_type results) {
                // A failed resolve, including one cancelled by the deadline, skips the connect and
                // goes straight to finish.
                if (error) return finish(error, done);
                asio::async_connect(
                    socket, results, [this, &socket, done](const error_code& connectError, const tcp::endpoint&) {
                        if (!connectError) {
                            error_code ignored;
                            // Set only after a successful connect; a size the system refuses is
                            // ignored and does not fail the connection.
                            socket.set_option(asio::socket_base::receive_buffer_size(options_.receiveBufferBytes),
                                              ignored);
                        }
                        finish(connectError, done);
                    });
            });
    }

    // Stops the deadline and any resolve but leaves the socket open; each stream's close closes
    // it.
    void cancel() {
        timer_.cancel();
        resolver_.cancel();
    }

private:
    void finish(const error_code& error, const std::function<void(std::string)>& done) {
        timer_.cancel();
        if (timedOut_) {
            // duration_cast truncates: the default 3000 ms reads "no answer within 3 s", while
            // 2500 ms would read "2 s".
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(options_.connectTimeout).count();
            return done("no answer within " + std::to_string(seconds) + " s");
        }
        // An empty string tells the caller the connect succeeded.
        done(error ? describe(error) : std::string());
    }

    tcp::resolver resolver_;
    asio::steady_timer timer_;
    FeedAddress address_;
    StreamOptions options_;
    bool timedOut_ = false;
};

class TcpStream final : public FeedStream {
public:
    TcpStream(asio::io_context& io, const FeedAddress& address, const StreamOptions& options)
        : socket_(io), connector_(io, address, options) {}

    void connect(std::function<void(std::string)> done) override { connector_.connect(socket_, std::move(done)); }

    void read(std::function<void(std::string_view, std::string)> done) override {
        // Each read hands over at most the 64 KiB of buffer_, however the peer's writes were cut.
        socket_.async_read_some(asio::buffer(buffer_),
                                [this, done = std::move(done)](const error_code& error, std::size_t count) {
                                    if (error) return done({}, describe(error));
                                    // The view points into buffer_, so it is valid only until the
                                    // next read overwrites it.
                                    done(std::string_view(buffer_.data(), count), {});
                                });
    }

    void close() override {
        connector_.cancel();
        error_code ignored;
        // Closing makes a pending connect or read complete with an aborted error, which reaches
        // its handler.
        socket_.close(ignored);
    }

private:
    tcp::socket socket_;
    Connector connector_;
    std::array<char, 64 * 1024> buffer_{};
};

class WebSocketStream final : public FeedStream {
public:
    WebSocketStream(asio::io_context& io, const FeedAddress& address, const StreamOptions& options)
        : socket_(io), connector_(io, address, options), address_(address) {
        // Beast fails a read whose message exceeds this limit, which sits 1024 bytes above
        // kMaxMessageBytes.
        socket_.read_message_max(kMaxMessageBytes + 1024);
    }

    void connect(std::function<void(std::string)> done) override {
        // The handshake follows only a TCP connect that reported no error; its Host is "host:port"
        // and its target is the address's path.
        connector_.connect(socket_.next_layer(), [this, done = std::move(done)](std::string error) {
            if (!error.empty()) return done(std::move(error));
            socket_.async_handshake(
                address_.host + ":" + std::to_string(address_.port), address_.path,
                [done](const error_code& handshakeError) {
                    done(handshakeError ? "no WebSocket there: " + describe(handshakeError) : std::string());
                });
        });
    }

    void read(std::function<void(std::string_view, std::string)> done) override {
        // Without the clear, flat_buffer would keep the previous message in front of this one.
        buffer_.clear();
        socket_.async_read(buffer_, [this, done = std::move(done)](const error_code& error, std::size_t) {
            // A close frame from the peer is reported in the same words that describe gives a TCP
            // end of file.
            if (error == boost::beast::websocket::error::closed) return done({}, "the game closed the connection");
            if (error) return done({}, describe(error));
            const auto bytes = buffer_.cdata();
            // The view points into buffer_ and stays valid until the next read clears it.
            done(std::string_view(static_cast<const char*>(bytes.data()), bytes.size()), {});
        });
    }

    void close() override {
        connector_.cancel();
        error_code ignored;
        // Closes the TCP socket underneath directly, with no WebSocket closing handshake.
        socket_.next_layer().close(ignored);
    }

private:
    boost::beast::websocket::stream<tcp::socket> socket_;
    Connector connector_;
    FeedAddress address_;
    boost::beast::flat_buffer buffer_;
};

}  // namespace

std::unique_ptr<FeedStream> makeFeedStream(asio::io_context& io, const FeedAddress& address,
                                           const StreamOptions& options) {
    // The address's webSocket flag alone picks the kind of stream.
    if (address.webSocket) return std::make_unique<WebSocketStream>(io, address, options);
    return std::make_unique<TcpStream>(io, address, options);
}

}  // namespace korvel::feed
