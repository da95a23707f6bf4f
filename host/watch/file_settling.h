// Which saved-match files in the watched folders are ready for a try: a file is tried once its size,
// time and inode have stood still for the settling time, retried while it fails (it may still be being
// written), and given up as broken once it has stood still and failing for the give-up time.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace korvel::watch {

using WatchClock = std::chrono::steady_clock;

struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // file time, in the clock's own ticks
    std::uint64_t inode = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct ListedFile {
    std::filesystem::path path;
    FileStamp stamp;
};

class FileSettling {
public:
    FileSettling(WatchClock::duration settle, WatchClock::duration giveUp) : settle_(settle), giveUp_(giveUp) {}

    // Takes a fresh listing of all the folders: new or changed files start settling, files gone are
    // forgotten. With `settledAlready` (the files found at start) a new file is due at once.
    void listed(const std::vector<ListedFile>& listing, WatchClock::time_point now, bool settledAlready = false);
    // One file seen changed (inotify named it): it starts settling again; nothing is forgotten.
    void seen(const ListedFile& file, WatchClock::time_point now);
    // The files due for a try: settled, neither taken nor given up, in path order.
    std::vector<std::filesystem::path> due(WatchClock::time_point now) const;
    // The file was taken (rated, or known by its content): nothing more until it changes.
    void taken(const std::filesystem::path& path);
    // A try failed. True once, when the file has stood unchanged for the give-up time: report it then.
    bool failed(const std::filesystem::path& path, WatchClock::time_point now);
    // Some file is still settling or being retried, so the caller should look again soon.
    bool anyWaiting() const { return !waiting_.empty(); }
    std::size_t tracked() const { return files_.size(); }

private:
    enum class State { Waiting, Taken, GivenUp };
    struct Entry {
        FileStamp stamp;
        WatchClock::time_point changedAt;
        State state = State::Waiting;
        std::uint64_t listing = 0;  // the last full listing that held it
    };
    Entry& update(const ListedFile& file, WatchClock::time_point changedAt);

    WatchClock::duration settle_;
    WatchClock::duration giveUp_;
    std::map<std::filesystem::path, Entry> files_;
    std::set<std::filesystem::path> waiting_;  // the entries in State::Waiting, so a look costs only them
    std::uint64_t listing_ = 0;
};

// The file's stamp, when it is a regular file or a link to one (followed, as `rate` follows it: the
// stamp is the target's).
std::optional<FileStamp> stampOf(const std::filesystem::path& path);

// Every *.replay under the folders (as `findReplayFiles` finds them, links to folders left out) with its
// stamp; files that vanish between the walk and the look are left out. What was left out, each a
// printable line, goes to `notes` when given.
std::vector<ListedFile> listReplayFiles(const std::vector<std::string>& folders,
                                        std::vector<std::string>* notes = nullptr);

}  // namespace korvel::watch
