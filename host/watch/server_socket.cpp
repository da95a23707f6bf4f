// The part of the server's socket calls both platforms share: the library's header brings each one's
// socket declarations (netdb.h, ws2tcpip.h), which agree on these.
#include "host/watch/server_socket.h"

#include <array>
#include <cstdlib>

namespace korvel::watch {

void socketAddress(socket_t socket, bool remote, std::string& ip, int& port) {
    sockaddr_storage where{};
    socklen_t length = sizeof where;
    auto* named = reinterpret_cast<sockaddr*>(&where);
    const int got = remote ? ::getpeername(socket, named, &length) : ::getsockname(socket, named, &length);
    std::array<char, NI_MAXHOST> host{};
    std::array<char, NI_MAXSERV> service{};
    if (got != 0 || ::getnameinfo(named, length, host.data(), static_cast<unsigned>(host.size()), service.data(),
                                  static_cast<unsigned>(service.size()), NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        ip.clear();
        port = 0;
        return;
    }
    ip = host.data();
    port = std::atoi(service.data());
}

}  // namespace korvel::watch
