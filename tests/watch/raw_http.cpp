// Plain sockets with poll(2), so a stalled server fails the test instead of hanging it.
#include "tests/watch/raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvel::test {

// Connects to the loopback port, sends the whole request, then reads until `until` appears, no
// data arrives for quietSeconds, or the peer closes. It returns whatever was read, and empty when
// the socket or connection fails.
std::string sendRequest(int port, std::string_view request, std::string_view until, int quietSeconds) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::size_t sent = 0;
        while (sent < request.size()) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error here instead of a SIGPIPE
            // that would end the test process; the loop covers short writes.
            const ssize_t n = ::send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        char buffer[4096];
        for (;;) {
            // Checked before each poll, so a reply already holding `until` returns without the
            // quiet wait; an empty `until` reads until close or silence.
            if (!until.empty() && reply.find(until) != std::string::npos) break;
            pollfd waiting{socket, POLLIN, 0};
            if (::poll(&waiting, 1, quietSeconds * 1000) <= 0) break;
            const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(socket);
    return reply;
}

std::string get(int port, std::string_view path, std::string_view host, std::string_view extraHeaders) {
    std::string request = "GET " + std::string(path) + " HTTP/1.1\r\nHost: " + std::string(host) +
                          "\r\nConnection: close\r\n" + std::string(extraHeaders) + "\r\n";
    return sendRequest(port, request);
}

int statusOf(std::string_view reply) {
    // "HTTP/1.1 404 Not Found" gives 404; a shorter reply or another version gives 0.
    if (reply.substr(0, 9) != "HTTP/1.1 " || reply.size() < 12) return 0;
    return std::stoi(std::string(reply.substr(9, 3)));
}

}  // namespace korvel::test
