// Ctrl-C and SIGTERM end a long run cleanly: while one of these exists they only raise a flag its loop reads.
#pragma once

#include <csignal>

namespace korvel::feed_run {

class StopRequest {
public:
    StopRequest();
    ~StopRequest();  // the earlier handling comes back
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    bool requested() const;

private:
    using Handler = void (*)(int);
    Handler previousInterrupt_ = SIG_DFL;
    Handler previousTerminate_ = SIG_DFL;
};

}  // namespace korvel::feed_run
