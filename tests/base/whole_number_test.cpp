// Test whole_number.cpp: an argument is a whole number only as the whole text and within range.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/base/whole_number.h"

namespace korvel::test {
namespace {

// Without bounds the range is the type's full range, as the int messages show
// (-2147483648..2147483647). The echoed text in a message is escaped, so ESC appears as \x1b.
TEST(OutsideText, WholeNumbersAreTheWholeTextWithinRange) {
    const struct {
        const char* fault;
        std::string text;
        std::string problem;  // empty: accepted
        // The value is checked only when problem is empty.
        int value;
    } cases[] = {
        {"a number", "42", "", 42},
        {"a negative number", "-7", "", -7},
        {"the largest int", "2147483647", "", 2147483647},
        {"trailing letters", "100abc", "\"100abc\" is not a whole number", 0},
        {"leading space", " 1", "\" 1\" is not a whole number", 0},
        {"a plus sign", "+1", "\"+1\" is not a whole number", 0},
        {"empty", "", "\"\" is not a whole number", 0},
        {"a fraction", "1.5", "\"1.5\" is not a whole number", 0},
        {"past 32 bits", "2147483648", "\"2147483648\" is out of range (-2147483648..2147483647)", 0},
        {"far past 64 bits", "99999999999999999999999",
         "\"99999999999999999999999\" is out of range (-2147483648..2147483647)", 0},
        {"control bytes in the echo", "\x1b[2J", "\"\\x1b[2J\" is not a whole number", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // A value too large for any width, as in the 23-digit case, gets the range message rather
        // than "not a whole number".
        const auto parsed = base::parseWholeNumber<int>(c.text);
        if (c.problem.empty()) {
            ASSERT_TRUE(parsed) << parsed.error();
            EXPECT_EQ(*parsed, c.value);
        } else {
            ASSERT_FALSE(parsed);
            EXPECT_EQ(parsed.error(), c.problem);
        }
    }
    // "20" is a valid number but below 64, so the message names the given bounds.
    const auto narrow = base::parseWholeNumber<int>("20", 64, 16384);
    ASSERT_FALSE(narrow);
    EXPECT_EQ(narrow.error(), "\"20\" is out of range (64..16384)");
    const auto seed = base::parseWholeNumber<std::uint64_t>("18446744073709551615");
    ASSERT_TRUE(seed);
    EXPECT_EQ(*seed, 18446744073709551615ULL);
    // For uint64_t a leading minus is still read as a sign, so "-1" is out of range (0..max)
    // rather than not a number.
    const auto negative = base::parseWholeNumber<std::uint64_t>("-1");
    ASSERT_FALSE(negative);
    EXPECT_EQ(negative.error(), "\"-1\" is out of range (0..18446744073709551615)");
}

// Both bounds are inclusive: 64 and 16384 are accepted, 63 and 16385 are refused.
TEST(OutsideText, ARangeHoldsAtBothEndsAndNotOnePast) {
    const struct {
        const char* fault;
        std::string text;
        bool accepted;
    } cases[] = {
        {"the lowest value", "64", true},
        {"one below the lowest", "63", false},
        {"the highest value", "16384", true},
        {"one past the highest", "16385", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto parsed = base::parseWholeNumber<int>(c.text, 64, 16384);
        EXPECT_EQ(parsed.ok(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(parsed.error(), "\"" + c.text + "\" is out of range (64..16384)");
        }
    }
    const auto lowestInt = base::parseWholeNumber<int>("-2147483648");
    ASSERT_TRUE(lowestInt);
    // It is written as -2147483647 - 1 because the literal 2147483648 does not fit in int, so
    // negating it would not give an int.
    EXPECT_EQ(*lowestInt, -2147483647 - 1);
    // One below the lowest int is refused.
    EXPECT_FALSE(base::parseWholeNumber<int>("-2147483649"));
}

}  // namespace
}  // namespace korvel::test
