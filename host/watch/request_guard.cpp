// The Host header's forms, read without allocating; a malformed one is simply not allowed.
#include "host/watch/request_guard.h"

#include <algorithm>
#include <cctype>

namespace korvel::watch {
namespace {

// One to `most` ASCII digits. The empty string fails, so "localhost:" with no port is refused, and
// only the count of digits is checked.
bool allDigits(std::string_view text, std::size_t most) {
    return !text.empty() && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Splits "name:port" or "[address]:port" into the name or address; nothing when the port is malformed.
std::optional<std::string_view> hostName(std::string_view host) {
    // Bracketed form: the name keeps its brackets, so "[::1]:8080" gives "[::1]". After ']' there
    // may be nothing, or ':' followed by digits.
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view rest = host.substr(close + 1);
        if (!rest.empty() && (rest.front() != ':' || !allDigits(rest.substr(1), 5))) return std::nullopt;
        return host.substr(0, close + 1);
    }
    // The unbracketed form splits at the first colon, so a bare IPv6 such as "::1" leaves ":1" as
    // its port and is refused.
    const std::size_t colon = host.find(':');
    if (colon == std::string_view::npos) return host;
    if (!allDigits(host.substr(colon + 1), 5)) return std::nullopt;
    return host.substr(0, colon);
}

// Four numbers and three dots, with nothing after the fourth number: "127.0.0.1.example" is a name.
bool isIpv4(std::string_view text) {
    // Each pass takes the text up to the next dot, and only the fourth may find none: "1.2.3"
    // fails at the third part and "1.2.3.4.5" at the fourth.
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.');
        const bool last = part == 3;
        if (last != (dot == std::string_view::npos)) return false;
        const std::string_view number = text.substr(0, dot);
        if (!allDigits(number, 3) || std::stoi(std::string(number)) > 255) return false;
        if (!last) text.remove_prefix(dot + 1);
    }
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Only "127." names that parse whole as IPv4 count, so "127.0.0.1.example" is refused. localhost
// matches in any case, while "[::1]" must match exactly.
bool isLoopbackHost(std::string_view host) {
    const std::optional<std::string_view> name = hostName(host);
    if (!name) return false;
    return equalsIgnoringCase(*name, "localhost") || *name == "[::1]" ||
           (name->substr(0, 4) == "127." && isIpv4(*name));
}

// hostName leaves a bracketed name ending in ']', so the inside is what lies between. It need only
// be hex digits, colons and dots, and "[]" is refused.
bool isAddressHost(std::string_view host) {
    const std::optional<std::string_view> name = hostName(host);
    if (!name || name->empty()) return false;
    if (name->front() == '[') {
        const std::string_view inside = name->substr(1, name->size() - 2);
        return !inside.empty() && std::all_of(inside.begin(), inside.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
    }
    return isIpv4(*name);
}

// Host is checked first, so a wrong, missing or repeated Host gets 403 whatever else is wrong.
std::optional<Refusal> refuseRequest(const RequestFacts& request, bool anywhere) {
    if (request.hosts.size() != 1) return Refusal{403, "one Host header is required"};
    const std::string_view host = request.hosts.front();
    if (!isLoopbackHost(host) && !(anywhere && isAddressHost(host)))
        return Refusal{403, "this server answers only to a loopback Host"};
    if (request.headerCount > kMaxRequestHeaders) return Refusal{431, "too many request headers"};
    if (request.hasBody) return Refusal{413, "no request body is accepted"};
    if (request.method != "GET" && request.method != "HEAD") return Refusal{405, "only GET and HEAD are allowed"};
    return std::nullopt;
}

}  // namespace korvel::watch
