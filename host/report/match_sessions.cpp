// Session grouping over header dates; the date arithmetic is the civil-from-days algorithm, so no
// time zone or C library state is involved.
#include "host/report/match_sessions.h"

#include <algorithm>
#include <utility>

#include "host/replay/match_date.h"

namespace korvel::report {
namespace {

int digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    // Adds each character's distance from '0' as a decimal digit; the callers pick positions where
    // sortableDate's fixed layout puts digits.
    for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// Days from 1970-01-01 to the given proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Counts years from March, so the leap day ends a year. E.g. 1970-01-01 becomes year 1969, era
    // 4, year of era 369, day of year 306 and day of era 135080, and 4*146097 + 135080 - 719468
    // gives 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

}  // namespace

std::optional<std::int64_t> matchSeconds(std::string_view storedDate) {
    const std::optional<std::string> date = replay::sortableDate(storedDate);  // "YYYY-MM-DD HH:MM:SS"
    if (!date) return std::nullopt;
    const int month = digits(*date, 5, 2), day = digits(*date, 8, 2);
    const int hour = digits(*date, 11, 2), minute = digits(*date, 14, 2), second = digits(*date, 17, 2);
    // Only these ranges are checked, and a second of 60 is accepted.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const std::int64_t days =
        daysFromCivil(digits(*date, 0, 4), static_cast<unsigned>(month), static_cast<unsigned>(day));
    // E.g. 1970-01-02 00:01:05 gives 1 day, so 86400 + 65 = 86465.
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

std::vector<MatchSession> groupSessions(const std::vector<MatchRecord>& matches, std::chrono::minutes gap) {
    std::vector<std::pair<std::int64_t, std::size_t>> dated;
    for (std::size_t i = 0; i < matches.size(); ++i)
        if (const auto seconds = matchSeconds(matches[i].date)) dated.emplace_back(*seconds, i);
    // Sorted oldest first; the stable sort keeps matches at the same second in their given order.
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const std::int64_t gapSeconds = std::chrono::duration_cast<std::chrono::seconds>(gap).count();
    std::vector<MatchSession> sessions;
    for (const auto& [seconds, index] : dated) {
        // A new session starts when the gap to the previous match, not to the session's start,
        // exceeds the limit. With 30 minutes (1800 s), matches at 0, 1800 and 3600 form one
        // session, and one at 5401 would start another.
        if (sessions.empty() || seconds - sessions.back().end > gapSeconds) sessions.push_back({{}, seconds, seconds});
        sessions.back().matches.push_back(index);
        sessions.back().end = seconds;
    }
    return sessions;
}

}  // namespace korvel::report
