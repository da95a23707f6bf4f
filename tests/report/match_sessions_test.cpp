// Session grouping: the 30-minute gap from both sides, order by date rather than by input, and dates
// the grouping must not trust.
#include <gtest/gtest.h>

#include "host/report/match_sessions.h"

namespace korvel::test {
namespace {

using namespace korvel::report;

// Builds one default record per date, in the given order, so the indices a session holds point
// back into this vector; only the date field is set.
std::vector<MatchRecord> matchesDated(const std::vector<std::string>& dates) {
    std::vector<MatchRecord> matches(dates.size());
    for (std::size_t i = 0; i < dates.size(); ++i) matches[i].date = dates[i];
    return matches;
}

TEST(MatchSeconds, CountsFromTheEpochAcrossMonthsLeapDaysAndBothStoredShapes) {
    struct Case {
        const char* stored;
        std::optional<std::int64_t> seconds;
    };
    // Both stored shapes are read, "YYYY-MM-DD HH-MM-SS" and the shorter "YYYY-MM-DD:HH-MM"
    // without seconds; month 13, hour 24, a date with no time and an empty string all give nullopt
    // rather than a wrong count.
    const Case cases[] = {
        {"1970-01-01 00-00-00", 0},
        {"2024-02-29 12-00-00", 1709208000},  // date -u -d '2024-02-29 12:00:00' +%s
        {"2024-03-01 00-00-01", 1709251201},
        {"2016-07-08:21-05", 1468011900},
        {"2024-13-01 00-00-00", std::nullopt},
        {"2024-03-01 24-00-00", std::nullopt},
        {"2024-03-01", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(matchSeconds(c.stored), c.seconds) << c.stored;
}

TEST(GroupSessions, AGapOfExactlyThirtyMinutesStaysInTheSessionAndOneSecondMoreStartsANewOne) {
    // The gaps are 1800 s and then 1801 s, so the first pair stays together and the third match
    // begins a second session.
    const auto matches = matchesDated({"2024-03-01 20-00-00", "2024-03-01 20-30-00", "2024-03-01 21-00-01"});
    const std::vector<MatchSession> sessions = groupSessions(matches);
    ASSERT_EQ(sessions.size(), 2U);
    EXPECT_EQ(sessions[0].matches, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(sessions[1].matches, (std::vector<std::size_t>{2}));
    // start and end are the seconds of a session's first and last match, so two matches 30 minutes
    // apart span 1800.
    EXPECT_EQ(sessions[0].end - sessions[0].start, 1800);
}

TEST(GroupSessions, OrdersByDateWhateverTheInputOrderAndLeavesUndatedMatchesOut) {
    // Indices 1 and 4 have no readable date and belong to no session; indices 2 and 3, ten minutes
    // apart, form the earlier session even though they come after index 0.
    const auto matches =
        matchesDated({"2024-03-02 10-00-00", "", "2024-03-01 20-00-00", "2024-03-01 20-10-00", "not a date"});
    const std::vector<MatchSession> sessions = groupSessions(matches);
    ASSERT_EQ(sessions.size(), 2U);
    EXPECT_EQ(sessions[0].matches, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(sessions[1].matches, (std::vector<std::size_t>{0}));
    // An empty input gives no sessions.
    EXPECT_TRUE(groupSessions({}).empty());
}

}  // namespace
}  // namespace korvel::test
