// Waiting for something to happen in the watched folders: inotify on Linux, or plain polling (as on
// systems without it, with --poll, and on Windows). A stop (SIGINT or SIGTERM, read through a signalfd;
// Ctrl+C or a closed console on Windows) ends the wait, so no handler of ours runs in a signal.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/base/result.h"

namespace korvel::watch {

enum class Woken { Change, Timeout, Stop };

struct Wake {
    Woken woken = Woken::Timeout;
    std::vector<std::filesystem::path> changed;  // *.replay files inotify named, in a watched folder
    bool listAll = false;                        // inotify lost events or saw a new folder: list everything
};

class FolderWake {
public:
    // Blocks SIGINT and SIGTERM in the calling thread (threads started later inherit that), so call it
    // before any other thread starts. `polling` leaves inotify out.
    static Result<std::unique_ptr<FolderWake>> open(const std::vector<std::string>& folders, bool polling);
    ~FolderWake();
    FolderWake(const FolderWake&) = delete;
    FolderWake& operator=(const FolderWake&) = delete;

    // Returns on a change in a watched folder, a stop signal, or when `timeout` has passed.
    Wake wait(std::chrono::milliseconds timeout);
    // Whether a stop came, without waiting: for long work between two waits. The stop is kept for wait().
    bool stopCame() const;
    bool polling() const { return inotify_ < 0; }

private:
    FolderWake(int inotify, int signals) : inotify_(inotify), signals_(signals) {}

    int inotify_;  // -1 when polling
    int signals_;
    std::map<int, std::filesystem::path> folders_;  // by inotify watch descriptor
};

// At most this many folders are watched through inotify (each folder given and the folders under it);
// those past it are still seen by the periodic listing.
inline constexpr std::size_t kMaxWatchedFolders = 1024;
// Files named by one wake-up; past that, the caller lists everything instead.
inline constexpr std::size_t kMaxNamedChanges = 4096;

}  // namespace korvel::watch
