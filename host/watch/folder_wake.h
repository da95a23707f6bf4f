// Waiting for something to happen in the watched folders: inotify on Linux, or plain polling (as on
// systems without it, and with --poll). SIGINT and SIGTERM end the wait as a stop, read through a
// signalfd, so no handler and no global are needed.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/base/result.h"

namespace korvel::watch {

enum class Woken { Change, Timeout, Stop };

class FolderWake {
public:
    // Blocks SIGINT and SIGTERM in the calling thread (threads started later inherit that), so call it
    // before any other thread starts. `polling` leaves inotify out.
    static Result<std::unique_ptr<FolderWake>> open(const std::vector<std::string>& folders, bool polling);
    ~FolderWake();
    FolderWake(const FolderWake&) = delete;
    FolderWake& operator=(const FolderWake&) = delete;

    // Returns on a change in a watched folder, a stop signal, or when `timeout` has passed.
    Woken wait(std::chrono::milliseconds timeout);
    bool polling() const { return inotify_ < 0; }

private:
    FolderWake(int inotify, int signals) : inotify_(inotify), signals_(signals) {}

    int inotify_;  // -1 when polling
    int signals_;
};

// At most this many folders are watched through inotify (each folder given and the folders under it);
// those past it are still seen by the periodic listing.
inline constexpr std::size_t kMaxWatchedFolders = 1024;

}  // namespace korvel::watch
