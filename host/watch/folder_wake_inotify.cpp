// inotify and signalfd behind one poll(2).
#include "host/watch/folder_wake.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace korvel::watch {
namespace {

// The same walk as a plain watch count, but each watch descriptor is mapped to its folder so
// wait() can turn an event's bare name into a full path; the map's size is what counts against
// kMaxWatchedFolders.
void watchTree(int inotify, const std::filesystem::path& folder, std::map<int, std::filesystem::path>& folders) {
    constexpr std::uint32_t kChanges = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY | IN_DELETE;
    if (folders.size() >= kMaxWatchedFolders) return;
    const int watch = inotify_add_watch(inotify, folder.c_str(), kChanges);
    if (watch < 0) return;
    folders[watch] = folder;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind) && !it->is_symlink(kind)) watchTree(inotify, it->path(), folders);
    }
}

// The name must be longer than the suffix, so ".replay" alone does not count. The match is
// case-sensitive: "a.REPLAY" is not a replay name.
bool isReplayName(std::string_view name) {
    constexpr std::string_view kSuffix = ".replay";
    return name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix;
}

}  // namespace

Result<std::unique_ptr<FolderWake>> FolderWake::open(const std::vector<std::string>& folders, bool polling) {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &stops, nullptr) != 0) return Error{"cannot block the stop signals"};
    const int signals = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals < 0) return Error{std::string("cannot read the stop signals: ") + std::strerror(errno)};
    int inotify = -1;
    std::map<int, std::filesystem::path> watched;
    if (!polling) {
        inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (inotify >= 0) {
            for (const std::string& folder : folders) watchTree(inotify, folder, watched);
        }
        // Without inotify (a container may forbid it) the listing alone still finds every file.
    }
    // The folder map is set after construction because the private constructor takes only the two
    // descriptors.
    std::unique_ptr<FolderWake> wake(new FolderWake(inotify, signals));
    wake->folders_ = std::move(watched);
    return wake;
}

FolderWake::~FolderWake() {
    if (inotify_ >= 0) ::close(inotify_);
    ::close(signals_);
}

bool FolderWake::stopCame() const {
    // The signal is never read from the descriptor, so it stays pending and readable for wait().
    pollfd fd{signals_, POLLIN, 0};
    // A zero timeout makes poll return at once.
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

Wake FolderWake::wait(std::chrono::milliseconds timeout) {
    std::array<pollfd, 2> fds{{{signals_, POLLIN, 0}, {inotify_, POLLIN, 0}}};
    const nfds_t count = inotify_ >= 0 ? 2 : 1;
    Wake wake;
    const int ready = ::poll(fds.data(), count, static_cast<int>(timeout.count()));
    // The default Wake is a timeout with no names and listAll false; a failed poll gives the same.
    if (ready <= 0) return wake;
    if (fds[0].revents & POLLIN) {
        wake.woken = Woken::Stop;
        return wake;
    }
    wake.woken = Woken::Change;
    alignas(inotify_event) std::array<char, 16384> buffer{};
    for (ssize_t got; (got = ::read(inotify_, buffer.data(), buffer.size())) > 0;) {
        // Parsing goes on while a whole event header still fits in the bytes this read returned.
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event event{};
            // The header is copied out rather than cast in place, so a record at any offset is
            // read without relying on its alignment.
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* name = buffer.data() + at + sizeof event;
            // A record is the header plus event.len name bytes, padding included. A record running
            // past the bytes read ends this chunk's parsing.
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (at > got) break;
            // A queue overflow means events were lost, and a folder event means a folder that may
            // not be watched yet; either way the named paths cannot be trusted, so the caller
            // lists everything.
            if (event.mask & (IN_Q_OVERFLOW | IN_ISDIR)) {
                wake.listAll = true;
                continue;
            }
            const auto folder = folders_.find(event.wd);
            // An event with len 0 concerns the watched folder itself and carries no file name.
            if (folder == folders_.end() || event.len == 0) continue;
            // The name is cut at its first NUL, never reading past event.len bytes.
            const std::string_view named(name, ::strnlen(name, event.len));
            if (!isReplayName(named)) continue;
            // Names are not merged, so a file written in many pieces can appear once per event and
            // use up the cap. Past kMaxNamedChanges, further names are dropped and listAll is set
            // instead.
            if (wake.changed.size() < kMaxNamedChanges) {
                wake.changed.push_back(folder->second / std::string(named));
            } else {
                wake.listAll = true;
            }
        }
    }
    return wake;
}

}  // namespace korvel::watch
