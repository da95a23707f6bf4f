// Matches grouped into playing sessions: a gap of more than the given minutes between a match and
// the next starts a new session. The report's session view and `watch` share this one rule.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/report/match_record.h"

namespace korvel::report {

inline constexpr std::chrono::minutes kSessionGap{30};

struct MatchSession {
    std::vector<std::size_t> matches;  // indices into the matches given, oldest first
    std::int64_t start = 0;            // seconds since 1970 of the first match's header date (as local time)
    std::int64_t end = 0;              // of the last match
};

// Seconds since 1970 of a header date, read as if it were UTC (the header keeps local time without
// a zone, so only differences between dates mean anything); nothing for an undated or odd date.
std::optional<std::int64_t> matchSeconds(std::string_view storedDate);

// The sessions of `matches`, oldest first. Undated matches belong to none. Matches at the same
// second keep their given order.
std::vector<MatchSession> groupSessions(const std::vector<MatchRecord>& matches,
                                        std::chrono::minutes gap = kSessionGap);

}  // namespace korvel::report
