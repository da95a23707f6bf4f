// The file is read once, whole, for both its key and its decoding, so the key is the content rated; a
// file that changed while it was read (still being written) is an error, tried again later.
#include "host/watch/match_intake.h"

#include "host/base/file_bytes.h"
#include "host/replay/match_file.h"

namespace korvel::watch {

ReadMatch readMatch(const std::filesystem::path& file) {
    ReadMatch read;
    auto bytes = base::readWholeFileBytes(file, replay::kMaxReplayFileBytes, "saved match");
    if (!bytes) {
        read.key = Error{bytes.error()};
        return read;
    }
    read.key = contentKey(bytes->bytes());
    read.completed = replay::completedFromMatch(replay::readMatchBytes(bytes->bytes(), file));
    return read;
}

Result<std::optional<report::MatchRecord>> MatchIntake::take(const std::filesystem::path& file) {
    return take(file, readMatch(file));
}

Result<std::optional<report::MatchRecord>> MatchIntake::take(const std::filesystem::path& file, ReadMatch read) {
    if (!read.key) return Error{read.key.error()};
    if (known_.count(*read.key) != 0) return std::optional<report::MatchRecord>();
    auto match = report::rateCompleted(rater_, file, std::move(read.completed));
    if (!match) return Error{match.error()};
    known_.insert(*read.key);
    return std::optional<report::MatchRecord>(std::move(*match));
}

}  // namespace korvel::watch
