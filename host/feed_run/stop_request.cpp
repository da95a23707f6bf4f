// The stop flag: a signal handler can only reach static storage, and this flag is all it touches.
#include "host/feed_run/stop_request.h"

namespace korvel::feed_run {
namespace {

volatile std::sig_atomic_t stopSeen = 0;

extern "C" void noteStop(int /*signal*/) { stopSeen = 1; }

}  // namespace

StopRequest::StopRequest() {
    stopSeen = 0;
    previousInterrupt_ = std::signal(SIGINT, noteStop);
    previousTerminate_ = std::signal(SIGTERM, noteStop);
}

StopRequest::~StopRequest() {
    std::signal(SIGINT, previousInterrupt_ == SIG_ERR ? SIG_DFL : previousInterrupt_);
    std::signal(SIGTERM, previousTerminate_ == SIG_ERR ? SIG_DFL : previousTerminate_);
}

bool StopRequest::requested() const { return stopSeen != 0; }

}  // namespace korvel::feed_run
