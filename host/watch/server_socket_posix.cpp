// The guarded server's socket calls over POSIX sockets.
#include "host/watch/server_socket.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace korvel::watch {

// EINTR restarts poll with the full timeout. A hangup counts as ready so the caller's read sees 0,
// but POLLNVAL never does, and a timeout gives false.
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

// MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE.
long sendSome(socket_t socket, const char* data, std::size_t size) { return ::send(socket, data, size, MSG_NOSIGNAL); }

// Here SO_REUSEADDR lets a restart bind past connections left in TIME_WAIT.
void bindPortAlone(socket_t socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void closeSocket(socket_t socket) {
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

}  // namespace korvel::watch
