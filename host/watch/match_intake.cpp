// The file is read for its key before and after the rater reads it: a match is 1-3 MB, read from the cache,
// and a file that changed meanwhile (still being written) is tried again later rather than taken under a
// key that is not its content's.
#include "host/watch/match_intake.h"

#include "host/base/input_file.h"
#include "host/base/terminal_text.h"
#include "host/replay/match_file.h"
#include "host/watch/whole_match.h"

namespace korvel::watch {
namespace {

// A file is keyed only once it is whole: a cut or damaged one is not yet (or never) a match.
Result<ContentKey> keyOf(const std::filesystem::path& file) {
    auto bytes = base::readWholeFile(file, replay::kMaxReplayFileBytes, "saved match");
    if (!bytes) return Error{bytes.error()};
    if (const std::optional<std::string> why = notWholeMatch(*bytes))
        return Error{base::terminalText(file.string(), false) +
                     ": not a whole saved match: " + base::terminalText(*why, false)};
    return contentKey(*bytes);
}

}  // namespace

Result<std::optional<report::MatchRecord>> MatchIntake::take(const std::filesystem::path& file) {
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
    return std::optional<report::MatchRecord>(std::move(*match));
}

}  // namespace korvel::watch
