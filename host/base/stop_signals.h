// Ctrl-C (SIGINT) and SIGTERM during a long run, taken as a request to stop rather than the end of the
// process: the work stops between files and nothing is left half-written.
#pragma once

#include <atomic>
#include <thread>

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace korvel::base {

class StopSignals {
public:
    // Blocks both signals in the calling thread (threads started later inherit that), so make it before
    // any worker starts; one thread of its own waits for them.
    StopSignals();
    // Stops waiting and unblocks the signals: one that came after the request, or with none made, then
    // ends the process as it would have.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Set once a signal came; for base::forEachInOrder's `stop`.
    const std::atomic<bool>& requested() const { return requested_; }

private:
    std::atomic<bool> requested_{false};
#if !defined(_WIN32)
    std::atomic<bool> ending_{false};
    sigset_t previous_{};
    std::thread waiter_;
#endif
};

}  // namespace korvel::base
