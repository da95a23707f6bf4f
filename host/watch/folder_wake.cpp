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

// Watches the folder and, depth first, each folder under it until watched reaches
// kMaxWatchedFolders. A folder whose watch fails is not descended into, and a directory iteration
// error quietly ends that folder's walk.
void watchTree(int inotify, const std::filesystem::path& folder, std::size_t& watched) {
    constexpr std::uint32_t kChanges = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY | IN_DELETE;
    if (watched >= kMaxWatchedFolders || inotify_add_watch(inotify, folder.c_str(), kChanges) < 0) return;
    ++watched;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        // Links to folders are skipped, so a link loop cannot recurse without end. An error in
        // `kind` makes is_directory false, and the entry is passed over.
        if (it->is_directory(kind) && !it->is_symlink(kind)) watchTree(inotify, it->path(), watched);
    }
}

}  // namespace

Result<std::unique_ptr<FolderWake>> FolderWake::open(const std::vector<std::string>& folders, bool polling) {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    // The signals must be blocked before the signalfd is made; otherwise SIGINT or SIGTERM would
    // still take their default action instead of waiting on the descriptor.
    if (pthread_sigmask(SIG_BLOCK, &stops, nullptr) != 0) return Error{"cannot block the stop signals"};
    const int signals = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals < 0) return Error{std::string("cannot read the stop signals: ") + std::strerror(errno)};
    int inotify = -1;
    // If inotify_init1 fails, inotify stays -1 and the object polls.
    if (!polling) {
        inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (inotify >= 0) {
            std::size_t watched = 0;
            for (const std::string& folder : folders) watchTree(inotify, folder, watched);
        }
        // Without inotify (a container may forbid it) the listing alone still finds every file.
    }
    return std::unique_ptr<FolderWake>(new FolderWake(inotify, signals));
}

FolderWake::~FolderWake() {
    if (inotify_ >= 0) ::close(inotify_);
    ::close(signals_);
}

Woken FolderWake::wait(std::chrono::milliseconds timeout) {
    // The signal descriptor comes first so a stop wins when both are ready at once. With a count
    // of 1 only the signals are polled.
    std::array<pollfd, 2> fds{{{signals_, POLLIN, 0}, {inotify_, POLLIN, 0}}};
    const nfds_t count = inotify_ >= 0 ? 2 : 1;
    const int ready = ::poll(fds.data(), count, static_cast<int>(timeout.count()));
    // A negative result, such as an interrupted poll, is reported as a timeout too.
    if (ready <= 0) return Woken::Timeout;
    if (fds[0].revents & POLLIN) return Woken::Stop;
    // Drain the events: what changed is found by the listing that follows, not from the event names.
    alignas(inotify_event) std::array<char, 16384> buffer{};
    // The descriptor is non-blocking, so read fails once the queue is empty and the loop ends
    // instead of blocking.
    while (::read(inotify_, buffer.data(), buffer.size()) > 0) {}
    return Woken::Change;
}

}  // namespace korvel::watch
