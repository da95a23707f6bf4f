// The settling rule and the folder listing behind it.
#include "host/watch/file_settling.h"

#include "host/replay/replay_files.h"

namespace korvel::watch {

// A path not yet tracked gets a default entry here. A new path, or any change in size, time or
// inode, restarts the settling clock and sets the state back to Waiting, even from Taken or
// GivenUp. An unchanged stamp keeps its changedAt and state, so repeated listings never push back
// a file that is already settling.
FileSettling::Entry& FileSettling::update(const ListedFile& file, WatchClock::time_point changedAt) {
    auto [found, added] = files_.try_emplace(file.path);
    Entry& entry = found->second;
    if (added || !(entry.stamp == file.stamp)) {
        entry.stamp = file.stamp;
        entry.changedAt = changedAt;
        entry.state = State::Waiting;
        waiting_.insert(file.path);
    }
    return entry;
}

// listing_ works as a generation number: each file in this listing is marked with it, then every
// entry not marked is forgotten. With settledAlready, changedAt is set to now - settle_, so
// due(now) returns the file at once (settle 2s, now T, changedAt T-2s, elapsed 2s >= 2s); only new
// or changed files take that time.
void FileSettling::listed(const std::vector<ListedFile>& listing, WatchClock::time_point now, bool settledAlready) {
    ++listing_;
    for (const ListedFile& file : listing) {
        update(file, settledAlready ? now - settle_ : now).listing = listing_;
    }
    for (auto it = files_.begin(); it != files_.end();) {
        if (it->second.listing == listing_) {
            ++it;
            continue;
        }
        // The path leaves waiting_ before its entry goes, because due() looks up every waiting
        // path with files_.at and would throw for one whose entry is gone.
        waiting_.erase(it->first);
        it = files_.erase(it);
    }
}

// The entry is marked with the current generation, so a file first met here stays until the next
// full listing decides whether it still exists.
void FileSettling::seen(const ListedFile& file, WatchClock::time_point now) { update(file, now).listing = listing_; }

// Only waiting_ is walked, and it is a std::set, so the result comes in path order; exactly
// settle_ elapsed already counts as due.
std::vector<std::filesystem::path> FileSettling::due(WatchClock::time_point now) const {
    std::vector<std::filesystem::path> ready;
    for (const std::filesystem::path& path : waiting_) {
        if (now - files_.at(path).changedAt >= settle_) ready.push_back(path);
    }
    return ready;
}

// Taken holds until update sees a different stamp; a path that is not tracked is still removed
// from waiting_.
void FileSettling::taken(const std::filesystem::path& path) {
    if (auto found = files_.find(path); found != files_.end()) found->second.state = State::Taken;
    waiting_.erase(path);
}

// The give-up time runs from the last stamp change, not from the first failure: with 60s, changed
// at T, a failure at T+10s gives false and one at T+60s gives true. GivenUp is no longer Waiting,
// so later calls give false.
bool FileSettling::failed(const std::filesystem::path& path, WatchClock::time_point now) {
    auto found = files_.find(path);
    if (found == files_.end() || found->second.state != State::Waiting) return false;
    if (now - found->second.changedAt < giveUp_) return false;
    found->second.state = State::GivenUp;
    waiting_.erase(path);
    return true;
}

// notes is overwritten with the walk's left-out lines. Files whose stamp cannot be read are
// dropped here without a note.
std::vector<ListedFile> listReplayFiles(const std::vector<std::string>& folders, std::vector<std::string>* notes) {
    const replay::FoundReplays found = replay::findReplayFiles(
        folders, replay::NonRegular::Refuse, replay::SameBytes::CountEach, replay::FolderLinks::LeaveOut);
    if (notes) *notes = found.leftOut;
    std::vector<ListedFile> listing;
    listing.reserve(found.files.size());
    for (const std::filesystem::path& path : found.files) {
        if (const std::optional<FileStamp> stamp = stampOf(path)) listing.push_back({path, *stamp});
    }
    return listing;
}

}  // namespace korvel::watch
