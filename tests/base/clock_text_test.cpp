// Clock texts: any double, NaN and infinities included, becomes whole seconds without undefined behaviour.
#include "host/base/clock_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvel::test {
namespace {

// Each case checks both the whole seconds and the text. Negatives, NaN and negative infinity
// become 0, and values from 1e9 up, infinity included, stop at 1,000,000,000. That limit prints as
// 16666666:40, since 16666666 × 60 = 999,999,960 leaves 40.
TEST(ClockText, EverySecondsValueIsClampedBeforeItBecomesAnInteger) {
    struct Case {
        double seconds;
        std::int64_t whole;
        const char* text;
    };
    const Case cases[] = {
        {0.0, 0, "0:00"},
        {7.9, 7, "0:07"},
        {300.0, 300, "5:00"},
        {3700.0, 3700, "61:40"},
        {-5.0, 0, "0:00"},
        {std::nan(""), 0, "0:00"},
        {-std::numeric_limits<double>::infinity(), 0, "0:00"},
        {1.0e9, 1'000'000'000, "16666666:40"},
        {3.0e38, 1'000'000'000, "16666666:40"},
        {std::numeric_limits<double>::infinity(), 1'000'000'000, "16666666:40"},
    };
    for (const Case& c : cases) {
        // Names the failing input, since several cases share one expected result.
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(base::wholeSeconds(c.seconds), c.whole);
        EXPECT_EQ(base::minutesSecondsText(c.seconds), c.text);
    }
}

}  // namespace
}  // namespace korvel::test
