// The SIGHUP flag.
#include "host/gui/hangup_watch.h"

namespace korvel::gui {

namespace {

// A signal handler can only reach static storage; this flag is all it touches.
volatile std::sig_atomic_t hangupSeen = 0;

#if !defined(_WIN32)
extern "C" void noteHangup(int /*signal*/) { hangupSeen = 1; }
#endif

}  // namespace

HangupWatch::HangupWatch() {
    hangupSeen = 0;
#if !defined(_WIN32)
    struct sigaction action {};
    action.sa_handler = noteHangup;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, &previous_);
#endif
}

HangupWatch::~HangupWatch() {
#if !defined(_WIN32)
    sigaction(SIGHUP, &previous_, nullptr);
#endif
}

bool HangupWatch::hungUp() const { return hangupSeen != 0; }

}  // namespace korvel::gui
