// Reading and writing feed addresses.
#include "host/feed/feed_address.h"

#include <charconv>

namespace korvel::feed {

namespace {

// ':' is allowed so that an IPv6 address, once its brackets are stripped (as in "::1"), passes the
// same character check as a name.
bool allowedInHost(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == ':';
}

}  // namespace

std::string FeedAddress::text() const {
    // A host holding a colon is IPv6 and gets its brackets back. So host "::1" with port 49123
    // prints as "[::1]:49123", which parseFeedAddress reads back to the same address.
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    std::string out = (webSocket ? "ws://" : "") + shownHost + ":" + std::to_string(port);
    if (webSocket) out += path;
    return out;
}

Result<FeedAddress> parseFeedAddress(std::string_view text) {
    FeedAddress address;
    std::string_view rest = text;
    if (rest.empty()) return address;
    if (rest.starts_with("ws://")) {
        address.webSocket = true;
        address.port = kDefaultWebSocketPort;
        rest.remove_prefix(5);
        if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
            address.path = std::string(rest.substr(slash));
            rest = rest.substr(0, slash);
        }
    } else if (rest.find("://") != std::string_view::npos) {
        return Error{"not a feed address: only HOST:PORT (raw TCP) and ws://HOST:PORT/ (WebSocket) are read"};
    }
    std::string_view host = rest;
    std::string_view port;
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return Error{"no ']' after the IPv6 address"};
        host = rest.substr(1, close - 1);
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return Error{"expected ':' and a port after ']'"};
            port = after.substr(1);
            if (port.empty()) return Error{"no port after ':'"};
        }
    } else if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
        // More than one colon without brackets cannot be split into host and port, so "::1" alone
        // is refused, while "[::1]" is read.
        if (rest.find(':') != colon) return Error{"an IPv6 address needs brackets: [ADDRESS]:PORT"};
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (port.empty()) return Error{"no port after ':'"};
    }
    if (host.empty()) return Error{"no host before the port"};
    for (const char c : host) {
        if (!allowedInHost(c)) return Error{"a host name holds only letters, digits, '.', '-' and '_'"};
    }
    address.host = std::string(host);
    // With no port written, the default chosen above stays: TCP or WebSocket.
    if (!port.empty()) {
        unsigned value = 0;
        const auto [end, problem] = std::from_chars(port.data(), port.data() + port.size(), value);
        // from_chars must consume every character. "80x" stops early and "70000" exceeds 65535, so
        // both are refused; a sign or an empty string fails to parse at all.
        if (problem != std::errc{} || end != port.data() + port.size() || value > 65535) {
            return Error{"the port is a number from 0 to 65535"};
        }
        address.port = static_cast<std::uint16_t>(value);
    }
    return address;
}

}  // namespace korvel::feed
