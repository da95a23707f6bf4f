// The file is read once, whole, for both its key and its decoding, so the key is the content rated; a
// file that changed while it was read, or is not whole yet (still being written), is an error, tried
// again later.
#include "host/watch/match_intake.h"

#include <string_view>

#include "host/base/file_bytes.h"
#include "host/base/terminal_text.h"
#include "host/replay/match_file.h"
#include "host/watch/whole_match.h"

namespace korvel::watch {

ReadMatch readMatch(const std::filesystem::path& file) {
    ReadMatch read;
    auto bytes = base::readWholeFileBytes(file, replay::kMaxReplayFileBytes, "saved match");
    if (!bytes) {
        read.key = Error{bytes.error()};
        return read;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->bytes().data()), bytes->size());
    // A file is keyed only once it is whole: a cut or damaged one is not yet (or never) a match.
    if (const std::optional<std::string> why = notWholeMatch(text)) {
        read.key = Error{base::terminalText(file.string(), false) +
                         ": not a whole saved match: " + base::terminalText(*why, false)};
        return read;
    }
    read.key = contentKey(bytes->bytes());
    read.record = report::recordFrom(replay::completedFromMatch(replay::readMatchBytes(bytes->bytes(), file)));
    return read;
}

Result<std::optional<report::MatchRecord>> MatchIntake::take(const std::filesystem::path& file) {
    return take(file, readMatch(file));
}

Result<std::optional<report::MatchRecord>> MatchIntake::take(const std::filesystem::path& file, ReadMatch read) {
    if (takenFiles_.count(file.string()) != 0) return std::optional<report::MatchRecord>();
    if (!read.key) return Error{read.key.error()};
    if (known_.count(*read.key) != 0) {
        takenFiles_.insert(file.string());
        return std::optional<report::MatchRecord>();
    }
    auto match = report::rateRead(rater_, file, std::move(read.record));
    if (!match) return Error{match.error()};
    known_.insert(*read.key);
    takenFiles_.insert(file.string());
    return std::optional<report::MatchRecord>(std::move(*match));
}

}  // namespace korvel::watch
