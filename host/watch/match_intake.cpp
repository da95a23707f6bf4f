// The file is read once, whole, for both its key and its decoding, so the key is the content rated; a
// file that changed while it was read (still being written) is an error, tried again later.
#include "host/watch/match_intake.h"

#include "host/base/file_bytes.h"
#include "host/replay/match_file.h"
#include "host/watch/whole_match.h"

namespace korvel::watch {

<<<<<<< HEAD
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
=======
// A file is keyed only once it is whole: a cut or damaged one is not yet (or never) a match.
Result<ContentKey> keyOf(const std::filesystem::path& file) {
    auto bytes = base::readWholeFile(file, replay::kMaxReplayFileBytes, "saved match");
    if (!bytes) return Error{bytes.error()};
    if (const std::optional<std::string> why = notWholeMatch(*bytes))
        return Error{base::terminalText(file.string(), false) +
                     ": not a whole saved match: " + base::terminalText(*why, false)};
    return contentKey(*bytes);
>>>>>>> main
}

Result<std::optional<report::MatchRecord>> MatchIntake::take(const std::filesystem::path& file) {
<<<<<<< HEAD
    return take(file, readMatch(file));
}

Result<std::optional<report::MatchRecord>> MatchIntake::take(const std::filesystem::path& file, ReadMatch read) {
    if (!read.key) return Error{read.key.error()};
    if (known_.count(*read.key) != 0) return std::optional<report::MatchRecord>();
    auto match = report::rateCompleted(rater_, file, std::move(read.completed));
    if (!match) return Error{match.error()};
    known_.insert(*read.key);
=======
    if (takenFiles_.count(file.string()) != 0) return std::optional<report::MatchRecord>();
    auto key = keyOf(file);
    if (!key) return Error{key.error()};
    if (known_.count(*key) != 0) {
        takenFiles_.insert(file.string());
        return std::optional<report::MatchRecord>();
    }
    auto match = report::rateMatch(rater_, file);
    if (!match) return Error{match.error()};
    auto after = keyOf(file);
    if (!after) return Error{after.error()};
    if (!(*after == *key)) return Error{base::terminalText(file.string(), false) + ": changed while being read"};
    known_.insert(*key);
    takenFiles_.insert(file.string());
>>>>>>> main
    return std::optional<report::MatchRecord>(std::move(*match));
}

}  // namespace korvel::watch
