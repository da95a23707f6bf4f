// The few socket calls the local server makes itself, one file per platform behind them (POSIX sockets;
// Winsock on Windows), so the server's own code never tests the platform.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace korvel::watch {

// Waits up to `timeout` until the socket can be read (or written); true when it can, or when the peer
// hung up (a read then says so).
bool socketReady(socket_t socket, bool forWriting, std::chrono::milliseconds timeout);
// As recv(2) and send(2): bytes moved, 0 at the peer's end, negative on an error. No SIGPIPE.
long receiveSome(socket_t socket, char* buffer, std::size_t size);
long sendSome(socket_t socket, const char* data, std::size_t size);
// The numeric address and port of the peer (`remote`) or of this end; empty and 0 when unknown.
void socketAddress(socket_t socket, bool remote, std::string& ip, int& port);
// Set on a listening socket before it binds: no other socket may bind its port while it is open,
// though a restart may bind it again at once.
void bindPortAlone(socket_t socket);
// Both directions shut, then the socket closed.
void closeSocket(socket_t socket);

}  // namespace korvel::watch
