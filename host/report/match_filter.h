// Narrowing the report to some matches: by date, the latest N, team size, and who played.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/result.h"
#include "host/report/match_record.h"

namespace korvel::report {

struct MatchFilter {
    std::optional<std::string> since;  // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM[:SS]", the first moment kept
    std::optional<std::string> until;  // the same, the last moment kept (a day alone keeps the whole day)
    std::optional<std::size_t> last;   // the newest N matches of those left
    std::optional<std::int32_t> teamSize;
    std::vector<std::string> with;     // each a person who must have played: any name they played under, or ID
    std::vector<std::string> players;  // --player: a match where any of these persons played is kept
};

// The bound a --since or --until text stands for, as "YYYY-MM-DD HH:MM:SS"; nothing when it is not a date.
std::optional<std::string> filterBound(std::string_view text, bool endOfDay);

// Everyone in a list of matches as persons: the names each account played under, in any of them.
class KnownPeople {
public:
    explicit KnownPeople(const std::vector<MatchRecord>& matches);

    // True when a team player of the match (bots left out) is the person `wanted` names: by their ID
    // ("Steam:7656..."), the number or text after its colon, or any name that person played under in any
    // case. A player without an ID is known by the name on that line only.
    bool playedIn(const MatchRecord& match, std::string_view wanted) const;

private:
    std::map<std::string, std::vector<std::string>, std::less<>> names_;  // by the account's text
};

// One error for each --player that names no one in `matches`, with the nearest names as suggestions:
// "no player matches --player NAME; did you mean A, B?". Empty when every one is found.
std::vector<std::string> unmatchedPlayers(const std::vector<MatchRecord>& matches,
                                          const std::vector<std::string>& wanted);

// `matches` newest first; applies since, until, team size, with, player, then last. The error names the
// first filter that leaves no match, e.g. "--since 2030-01-01 leaves no match (newest is 2024-03-02)".
Result<std::vector<MatchRecord>> filterMatches(std::vector<MatchRecord> matches, const MatchFilter& filter);

}  // namespace korvel::report
