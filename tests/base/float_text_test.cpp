// Test float_text.cpp: a float prints as the shortest text that reads back to the same float.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "host/base/float_text.h"

namespace korvel::test {
namespace {

TEST(ShortestFloat, PrintsTheShortestTextThatReadsBack) {
    const struct {
        float value;
        std::string text;
    } cases[] = {
        {0.0F, "0"},
        {-0.0F, "-0"},
        {1.0F, "1"},
        {0.1F, "0.1"},  // 0.100000001490116... as a double: the float needs only one digit
        {1.5F, "1.5"},
        {-2.25F, "-2.25"},
        {1.0F / 3.0F, "0.33333334"},
        {16777216.0F, "16777216"},
        {1e20F, "1e+20"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base::shortestFloat(c.value), c.text);
    }
}

}  // namespace
}  // namespace korvel::test
