// The settling rule and the folder listing behind it.
#include "host/watch/file_settling.h"

#include <sys/stat.h>

#include "host/replay/replay_files.h"

namespace korvel::watch {

std::vector<std::filesystem::path> FileSettling::due(const std::vector<ListedFile>& listing, WatchClock::time_point now,
                                                     bool settledAlready) {
    std::map<std::filesystem::path, Entry> next;
    std::vector<std::filesystem::path> ready;
    for (const ListedFile& file : listing) {
        auto found = files_.find(file.path);
        Entry entry;
        if (found != files_.end() && found->second.stamp == file.stamp) {
            entry = found->second;
        } else {
            entry = {file.stamp, settledAlready ? now - settle_ : now, State::Waiting};
        }
        if (entry.state == State::Waiting && now - entry.changedAt >= settle_) ready.push_back(file.path);
        next.emplace(file.path, entry);
    }
    files_ = std::move(next);
    return ready;
}

void FileSettling::taken(const std::filesystem::path& path) {
    if (auto found = files_.find(path); found != files_.end()) found->second.state = State::Taken;
}

bool FileSettling::failed(const std::filesystem::path& path, WatchClock::time_point now) {
    auto found = files_.find(path);
    if (found == files_.end() || found->second.state != State::Waiting) return false;
    if (now - found->second.changedAt < giveUp_) return false;
    found->second.state = State::GivenUp;
    return true;
}

bool FileSettling::anyWaiting() const {
    for (const auto& [path, entry] : files_) {
        if (entry.state == State::Waiting) return true;
    }
    return false;
}

std::vector<ListedFile> listReplayFiles(const std::vector<std::string>& folders) {
    const replay::FoundReplays found = replay::findReplayFiles(folders, replay::NonRegular::Refuse);
    std::vector<ListedFile> listing;
    listing.reserve(found.files.size());
    for (const std::filesystem::path& path : found.files) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const std::int64_t modified =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        listing.push_back({path, {static_cast<std::uint64_t>(info.st_size), modified, info.st_ino}});
    }
    return listing;
}

}  // namespace korvel::watch
