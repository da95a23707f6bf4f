// The overlay's own two-decimal writer gives exactly the bytes of the standard fixed-point printer.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "plugin/rating/rating_text.h"

namespace {

std::string reference(float value) {
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string written(float value) {
    std::string out = "left over from an earlier row";
    formatRating(value, out);
    return out;
}

TEST(RatingText, ShownValues) {
    const struct {
        float value;
        const char* text;
    } cases[]{
        {0.0F, "0.00"},
        {7.5F, "7.50"},
        {100.0F, "100.00"},
        {41.25F, "41.25"},
        {0.125F, "0.12"},  // an exact tie rounds to the even neighbour
        {0.375F, "0.38"},
        {99.875F, "99.88"},
        {99.995F, "100.00"},
        {1.0e-30F, "0.00"},
        {std::numeric_limits<float>::denorm_min(), "0.00"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.value);
        EXPECT_EQ(written(entry.value), entry.text);
        EXPECT_EQ(written(entry.value), reference(entry.value));
    }
}

TEST(RatingText, EveryTieAndItsNeighboursUpToOneHundred) {
    // The only exact ties at two decimals are n + 1/8, 3/8, 5/8 and 7/8.
    for (int whole = 0; whole < 100; ++whole) {
        for (const float eighth : {0.125F, 0.375F, 0.625F, 0.875F}) {
            const float tie = static_cast<float>(whole) + eighth;
            for (const float value : {std::nextafter(tie, 0.0F), tie, std::nextafter(tie, 200.0F)}) {
                SCOPED_TRACE(value);
                ASSERT_EQ(written(value), reference(value));
            }
        }
    }
}

TEST(RatingText, SpreadOverEveryFloatFromZeroToOneHundred) {
    // Every 997th bit pattern, over a million values; an exhaustive run over all 1.12e9 agreed too.
    const auto last = std::bit_cast<std::uint32_t>(100.0F);
    for (std::uint32_t bits = 0; bits <= last; bits += 997) {
        const float value = std::bit_cast<float>(bits);
        ASSERT_EQ(written(value), reference(value)) << bits;
    }
}

TEST(RatingText, ValuesTheModelNeverGivesStillMatch) {
    const float inf = std::numeric_limits<float>::infinity();
    for (const float value :
         {-0.0F, -1.5F, 1.0e7F, 123456.789F, 3.0e38F, inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(written(value), reference(value));
    }
}

}  // namespace
