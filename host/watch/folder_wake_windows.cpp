// Waiting on Windows: the folders are polled (the periodic listing finds every file), and Ctrl+C,
// Ctrl+Break or closing the console window end the wait as a stop.
#include "host/watch/folder_wake.h"

#include <windows.h>

namespace korvel::watch {
namespace {

// A console control handler is given no context, so the event it sets is the one static here; it is
// made once and lives as long as the process, as the handler may run until the process ends.
HANDLE stopEvent() {
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

BOOL WINAPI onConsoleControl(DWORD kind) {
    switch (kind) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_SHUTDOWN_EVENT: SetEvent(stopEvent()); return TRUE;
        default: return FALSE;
    }
}

}  // namespace

Result<std::unique_ptr<FolderWake>> FolderWake::open(const std::vector<std::string>&, bool) {
    if (stopEvent() == nullptr) return Error{"cannot make the stop event"};
    if (!SetConsoleCtrlHandler(onConsoleControl, TRUE)) return Error{"cannot take Ctrl+C"};
    return std::unique_ptr<FolderWake>(new FolderWake(-1, -1));
}

FolderWake::~FolderWake() { SetConsoleCtrlHandler(onConsoleControl, FALSE); }

bool FolderWake::stopCame() const { return WaitForSingleObject(stopEvent(), 0) == WAIT_OBJECT_0; }

Wake FolderWake::wait(std::chrono::milliseconds timeout) {
    Wake wake;
    if (WaitForSingleObject(stopEvent(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0)
        wake.woken = Woken::Stop;
    return wake;
}

}  // namespace korvel::watch
