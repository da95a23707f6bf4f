// cpp-httplib's server with a bound on slow clients: a request's head (its line and headers) must come
// whole within a total deadline, and while as many connections are reading a head as there are workers
// to spare, a further one gets only a short deadline, so a crowd sending a byte at a time cannot hold
// every worker and a page request still gets its answer.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>

namespace korvel::watch {

// A request's head must be whole this long after the connection opened or its last answer.
inline constexpr std::chrono::seconds kRequestHeadDeadline{5};
// The deadline of a head read past the cap: a browser sends its head at once.
inline constexpr std::chrono::milliseconds kCrowdedHeadDeadline{200};

class GuardedServer : public httplib::Server {
public:
    // At most `longReaders()` connections read a head under the full deadline at once.
    explicit GuardedServer(std::function<int()> longReaders) : longReaders_(std::move(longReaders)) {}

private:
    bool process_and_close_socket(socket_t sock) override;

    std::function<int()> longReaders_;
    std::atomic<int> reading_{0};
};

}  // namespace korvel::watch
