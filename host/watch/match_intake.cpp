// The file is read twice, once for its key and once by the rater: a match is 1-3 MB, read from the cache.
#include "host/watch/match_intake.h"

#include "host/base/input_file.h"
#include "host/replay/match_file.h"

namespace korvel::watch {

Result<std::optional<report::MatchRecord>> MatchIntake::take(const std::filesystem::path& file) {
    auto bytes = host::readWholeFile(file, replay::kMaxReplayFileBytes, "saved match");
    if (!bytes) return Error{bytes.error()};
    const ContentKey key = contentKey(*bytes);
    if (known_.count(key) != 0) return std::optional<report::MatchRecord>();
    auto match = report::rateMatch(rater_, file);
    if (!match) return Error{match.error()};
    known_.insert(key);
    return std::optional<report::MatchRecord>(std::move(*match));
}

}  // namespace korvel::watch
