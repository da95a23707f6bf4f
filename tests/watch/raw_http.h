// A request written byte for byte to a loopback port, and what comes back: the tests speak HTTP
// without a client library, so a malformed request is as easy to send as a good one.
#pragma once

#include <string>
#include <string_view>

namespace korvel::test {

// Sends `request` to 127.0.0.1:port and reads until the server closes, `until` appears in the reply,
// or nothing has come for `quietSeconds`.
std::string sendRequest(int port, std::string_view request, std::string_view until = {}, int quietSeconds = 10);
// "GET PATH HTTP/1.1" with Host and Connection: close, plus `extraHeaders` (each ending in "\r\n").
std::string get(int port, std::string_view path, std::string_view host = "127.0.0.1",
                std::string_view extraHeaders = {});
// The status code of a reply, 0 when there is none.
int statusOf(std::string_view reply);

}  // namespace korvel::test
