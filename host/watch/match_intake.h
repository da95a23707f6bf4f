// A settled file taken in: known by its content (a copy or a renamed file is not a new match), else rated.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>

#include "host/base/result.h"
#include "host/rating/replay_rater.h"
#include "host/report/match_record.h"
#include "host/watch/content_key.h"

namespace korvel::watch {

// A file read once, whole: its key and its decoding come from the same bytes. Needs no module, so
// many are read at once on other threads.
struct ReadMatch {
    Result<ContentKey> key = Error{};  // an error when the file cannot be read (yet: it may be being written)
    report::ReadRecord record;
};

ReadMatch readMatch(const std::filesystem::path& file);

class MatchIntake {
public:
    explicit MatchIntake(rating::ReplayRater& rater) : rater_(rater) {}

    // The rated match; nothing when its content or its file was taken before; an error when the file cannot
    // be read or rated, or is not whole (yet: it may still be being written).
    Result<std::optional<report::MatchRecord>> take(const std::filesystem::path& file);
    // The same for a file already read.
    Result<std::optional<report::MatchRecord>> take(const std::filesystem::path& file, ReadMatch read);
    // One key per distinct match: 16 bytes each, plus the set's own few words.
    std::size_t known() const { return known_.size(); }

private:
    rating::ReplayRater& rater_;
    std::unordered_set<ContentKey, ContentKeyHash> known_;
    std::unordered_set<std::string> takenFiles_;  // a file rewritten after it was taken is not a second match
};

}  // namespace korvel::watch
