// What the local server refuses before any route runs: a foreign Host (DNS rebinding), a body, too
// many headers, and any method but GET and HEAD.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::watch {

inline constexpr std::size_t kMaxRequestHeaders = 64;

// localhost, 127.0.0.1 (any 127.x.y.z) or [::1], each with or without a port.
bool isLoopbackHost(std::string_view host);
// A bare IPv4 address or a bracketed IPv6 one, with or without a port: no name a foreign DNS could point here.
bool isAddressHost(std::string_view host);

struct RequestFacts {
    std::string_view method;
    std::vector<std::string_view> hosts;  // every Host header given
    std::size_t headerCount = 0;
    bool hasBody = false;  // a Content-Length above 0 or a Transfer-Encoding
};

struct Refusal {
    int status = 0;
    std::string reason;
};

// With `anywhere` (--listen-anywhere) a Host that is an address is allowed too, so another machine on
// the network can reach the server by its address, still never by a name.
std::optional<Refusal> refuseRequest(const RequestFacts& request, bool anywhere);

}  // namespace korvel::watch
