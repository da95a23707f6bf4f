// The guarded server's socket calls over POSIX sockets.
#include "host/watch/server_socket.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace korvel::watch {

bool socketReady(socket_t socket, bool forWriting, std::chrono::milliseconds timeout) {
    const short events = forWriting ? POLLOUT : POLLIN;
    pollfd ready{socket, events, 0};
    int result;
    do {
        result = ::poll(&ready, 1, static_cast<int>(timeout.count()));
    } while (result < 0 && errno == EINTR);
    return result > 0 && (ready.revents & (events | POLLHUP)) != 0 && (ready.revents & POLLNVAL) == 0;
}

long receiveSome(socket_t socket, char* buffer, std::size_t size) { return ::recv(socket, buffer, size, 0); }

long sendSome(socket_t socket, const char* data, std::size_t size) { return ::send(socket, data, size, MSG_NOSIGNAL); }

void socketAddress(socket_t socket, bool remote, std::string& ip, int& port) {
    sockaddr_storage where{};
    socklen_t length = sizeof where;
    auto* named = reinterpret_cast<sockaddr*>(&where);
    const int got = remote ? ::getpeername(socket, named, &length) : ::getsockname(socket, named, &length);
    std::array<char, NI_MAXHOST> host{};
    std::array<char, NI_MAXSERV> service{};
    if (got != 0 || ::getnameinfo(named, length, host.data(), host.size(), service.data(), service.size(),
                                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        ip.clear();
        port = 0;
        return;
    }
    ip = host.data();
    port = std::atoi(service.data());
}

void closeSocket(socket_t socket) {
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

}  // namespace korvel::watch
