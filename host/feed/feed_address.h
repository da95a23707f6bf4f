// Where the feed is: raw TCP `HOST:PORT` or WebSocket `ws://HOST:PORT/PATH`, with the game's default ports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/result.h"

namespace korvel::feed {

inline constexpr std::uint16_t kDefaultTcpPort = 49123;
inline constexpr std::uint16_t kDefaultWebSocketPort = 49124;

struct FeedAddress {
    bool webSocket = false;
    std::string host = "127.0.0.1";  // a name, an IPv4 address, or an IPv6 address without brackets
    std::uint16_t port = kDefaultTcpPort;
    std::string path = "/";  // WebSocket only

    // As a user writes it: "127.0.0.1:49123", "ws://127.0.0.1:49124/", "[::1]:49123".
    std::string text() const;
};

// "HOST:PORT", "HOST" (the default port), "ws://HOST[:PORT][/PATH]", IPv6 in brackets; "" is the TCP default.
// Errors say what was wrong with TEXT ("no port after ':' in ...").
Result<FeedAddress> parseFeedAddress(std::string_view text);

}  // namespace korvel::feed
