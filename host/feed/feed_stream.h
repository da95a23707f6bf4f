// The client's one seam onto sockets: open a connection to a feed address, read bytes as they come,
// close from the reading thread. Raw TCP and WebSocket (Boost.Beast) behind it, both over Asio, whose
// sockets are POSIX here and Winsock in a Windows build.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>

#include "host/feed/feed_address.h"

namespace korvel::feed {

class FeedStream {
public:
    virtual ~FeedStream() = default;
    // ERROR is "" on success, else one line ("connection refused", "timed out after 3 s").
    virtual void connect(std::function<void(std::string error)> done) = 0;
    // BYTES is one read (TCP) or one message (WebSocket); ERROR is "" unless the connection ended.
    virtual void read(std::function<void(std::string_view bytes, std::string error)> done) = 0;
    virtual void close() = 0;
};

struct StreamOptions {
    std::chrono::milliseconds connectTimeout{3000};
    int receiveBufferBytes = 4 << 20;  // so that a busy consumer never fills the game's send buffer
};

// A stream of the address's kind, its handlers run on IO's thread.
std::unique_ptr<FeedStream> makeFeedStream(boost::asio::io_context& io, const FeedAddress& address,
                                           const StreamOptions& options);

}  // namespace korvel::feed
