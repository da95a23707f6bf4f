// A header's date in both stored shapes: one sortable form, and the one form every command shows.
#include <gtest/gtest.h>

#include "host/replay/match_date.h"

namespace korvel::test {
namespace {

TEST(MatchDate, BothStoredShapesShowAsOneForm) {
    const struct {
        const char* stored;
        const char* sortable;  // nullptr: of no known shape
        const char* shown;
        const char* day;
    } cases[] = {
        {"2018-09-30 00-40-36", "2018-09-30 00:40:36", "2018-09-30 00:40", "2018-09-30"},  // cb_1_EPIC_SAVE
        {"2016-06-01:09-00", "2016-06-01 09:00:00", "2016-06-01 09:00", "2016-06-01"},     // rt_eae3, older
        {"", nullptr, "undated", "undated"},
        {"2016-06-01 09-00", nullptr, "2016-06-01 09-00", "2016-06-01 09-00"},  // neither shape: as stored
        {"2016-06-01:09-0x", nullptr, "2016-06-01:09-0x", "2016-06-01:09-0x"},
        {"yesterday", nullptr, "yesterday", "yesterday"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::optional<std::string> sortable = replay::sortableDate(c.stored);
        EXPECT_EQ(sortable.has_value(), c.sortable != nullptr);
        if (sortable && c.sortable) {
            EXPECT_EQ(*sortable, c.sortable);
        }
        EXPECT_EQ(replay::shownDate(c.stored), c.shown);
        EXPECT_EQ(replay::shownDay(c.stored), c.day);
    }
}

}  // namespace
}  // namespace korvel::test
