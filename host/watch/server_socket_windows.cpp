// The guarded server's socket calls over Winsock (httplib.h brings winsock2.h and ws2tcpip.h).
#include "host/watch/server_socket.h"

#include <algorithm>
#include <climits>

namespace korvel::watch {

bool socketReady(socket_t socket, bool forWriting, std::chrono::milliseconds timeout) {
    const short events = forWriting ? POLLWRNORM : POLLRDNORM;
    WSAPOLLFD ready{socket, events, 0};
    const int result = ::WSAPoll(&ready, 1, static_cast<INT>(timeout.count()));
    return result > 0 && (ready.revents & (events | POLLHUP)) != 0 && (ready.revents & POLLNVAL) == 0;
}

long receiveSome(socket_t socket, char* buffer, std::size_t size) {
    return ::recv(socket, buffer, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
}

long sendSome(socket_t socket, const char* data, std::size_t size) {
    return ::send(socket, data, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
}

// Windows lets SO_REUSEADDR take a port from a socket already bound to it; SO_EXCLUSIVEADDRUSE is what
// keeps it.
void bindPortAlone(socket_t socket) {
    const BOOL yes = TRUE;
    ::setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
}

void closeSocket(socket_t socket) {
    ::shutdown(socket, SD_BOTH);
    ::closesocket(socket);
}

}  // namespace korvel::watch
