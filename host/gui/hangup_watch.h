// Closing the terminal (SIGHUP) ends the interactive window like closing it, so its settings are saved.
#pragma once

#include <csignal>

namespace korvel::gui {

// While one exists, SIGHUP only raises a flag that the window's loop reads; the earlier handling
// comes back when it goes.
class HangupWatch {
public:
    HangupWatch();
    ~HangupWatch();
    HangupWatch(const HangupWatch&) = delete;
    HangupWatch& operator=(const HangupWatch&) = delete;

    bool hungUp() const;

private:
#if !defined(_WIN32)
    struct sigaction previous_ {};
#endif
};

}  // namespace korvel::gui
