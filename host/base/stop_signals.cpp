// A thread in sigwait: no handler and no global flag, the signal read where it is safe to act on it.
// Windows keeps its default Ctrl-C handling.
#include "host/base/stop_signals.h"

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace korvel::base {

#if defined(_WIN32)

StopSignals::StopSignals() = default;
StopSignals::~StopSignals() = default;

#else

namespace {

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

StopSignals::StopSignals() {
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
    waiter_ = std::thread([this, set] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0) continue;
            if (ending_.load()) return;
            requested_.store(true);
        }
    });
}

StopSignals::~StopSignals() {
    ending_.store(true);
    pthread_kill(waiter_.native_handle(), SIGTERM);  // only this thread takes it: the others block it
    waiter_.join();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

#endif

}  // namespace korvel::base
