// The rating model's exact values: worked examples and the facts the curves guarantee.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "plugin/rating/rating_model.h"

namespace {

RatingResult rate(float goals, float assists, float saves, float shots, float goalsAgainst, float shotsAgainst) {
    return computeRating(RatingInputs{goals, assists, saves, shots, goalsAgainst, shotsAgainst});
}

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

struct WorkedExample {
    float goals, assists, saves, shots, goalsAgainst, shotsAgainst;
    RatingResult expected;  // exact single-precision values
};

TEST(RatingModel, WorkedExamplesAreBitExact) {
    // Values printed with the shortest round-trip text; they are the reference outputs. The first six are
    // the model's worked examples; all were checked once against an independent numpy.float32 computation.
    const WorkedExample examples[] = {
        {0, 0, 0, 0, 0, 0, {0.0F, 3.5714285F, 2.6000001F, 79.09117F, 41.3313F}},
        {2, 1, 3, 4, 3, 9, {2.5149217F, 69.591705F, 2.1567068F, 60.750534F, 65.17112F}},
        {1, 1, 2, 3, 2, 6, {1.8146806F, 42.061016F, 2.3044713F, 67.58362F, 54.82232F}},
        {1, 0, 0, 2, 1, 4, {0.75113183F, 11.262628F, 2.141076F, 59.996746F, 35.62969F}},
        {0, 0, 0, 0, 5, 15, {0.0F, 3.5714285F, 0.43260637F, 4.571187F, 4.0713077F}},
        {8, 8, 0, 20, 0, 0, {14.313883F, 100.0F, 2.6000001F, 79.09117F, 89.545586F}},
        // Rows that tell apart variants the rows above let through: assists times 0.8/0.79 in one multiply,
        // and the rating as the mean of the curve values before they are rounded to single precision.
        // Worked out once apart from this code, step by step in numpy.float32 following the model's definition.
        {0, 3, 0, 0, 0, 0, {3.0379746F, 84.364334F, 2.6000001F, 79.09117F, 81.72775F}},
        {1, 0, 0, 0, 0, 0, {0.64935064F, 9.6993685F, 2.6000001F, 79.09117F, 44.39527F}},
        {0, 3, 1, 0, 1, 24, {3.0379746F, 84.364334F, 1.9178845F, 48.88567F, 66.625F}},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(::testing::Message()
                     << example.goals << ' ' << example.assists << ' ' << example.saves << ' ' << example.shots << ' '
                     << example.goalsAgainst << ' ' << example.shotsAgainst);
        const RatingResult result = rate(example.goals, example.assists, example.saves, example.shots,
                                         example.goalsAgainst, example.shotsAgainst);
        EXPECT_EQ(bitsOf(result.offense), bitsOf(example.expected.offense));
        EXPECT_EQ(bitsOf(result.offenseRating), bitsOf(example.expected.offenseRating));
        EXPECT_EQ(bitsOf(result.defense), bitsOf(example.expected.defense));
        EXPECT_EQ(bitsOf(result.defenseRating), bitsOf(example.expected.defenseRating));
        EXPECT_EQ(bitsOf(result.rating), bitsOf(example.expected.rating));
    }
}

TEST(RatingModel, KickOffValuesFollowFromTheSteps) {
    const RatingResult result = rate(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(result.offense, 0.0F);
    EXPECT_EQ(result.offenseRating, static_cast<float>(100.0 / 28.0));
    // 2.0 x 1.1 and 2.0 x 0.2, each rounded, sum one unit in the last place above the float nearest 2.6.
    EXPECT_EQ(bitsOf(result.defense), bitsOf(2.6F) + 1);
    EXPECT_EQ(result.defense, 2.0F * 1.1F + 2.0F * 0.2F);
}

TEST(RatingModel, CurvesSaturateToExactBounds) {
    const RatingResult strongOffense = rate(8, 8, 0, 20, 0, 0);
    EXPECT_EQ(strongOffense.offenseRating, 100.0F);

    const RatingResult crushed = rate(0, 0, 0, 0, 2000, 0);
    EXPECT_NEAR(crushed.defense, -712.0F, 1.0F);
    EXPECT_EQ(crushed.defenseRating, 0.0F);
    EXPECT_EQ(crushed.rating, static_cast<float>(static_cast<double>(100.0F / 28.0F) * 0.5));
    EXPECT_EQ(crushed.rating, static_cast<float>(static_cast<double>(static_cast<float>(100.0 / 28.0)) * 0.5));
}

TEST(RatingModel, RatingStaysWithinBoundsAndIsNeverNan) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> count(-1000, 100000);
    for (int i = 0; i < 20000; ++i) {
        const auto input = [&] { return static_cast<float>(count(random)); };
        const RatingResult result = rate(input(), input(), input(), input(), input(), input());
        ASSERT_FALSE(std::isnan(result.rating));
        ASSERT_GE(result.rating, 0.0F);
        ASSERT_LE(result.rating, 100.0F);
        ASSERT_GE(result.offenseRating, 0.0F);
        ASSERT_LE(result.offenseRating, 100.0F);
        ASSERT_GE(result.defenseRating, 0.0F);
        ASSERT_LE(result.defenseRating, 100.0F);
    }
}

TEST(RatingModel, ExtremeCountsGiveNoNan) {
    const float extremes[] = {0.0F, 2147483647.0F, -2147483648.0F, 16777216.0F};
    for (const float a : extremes) {
        for (const float b : extremes) {
            const RatingResult result = rate(a, b, a, b, b, a);
            EXPECT_FALSE(std::isnan(result.rating)) << a << ' ' << b;
        }
    }
}

}  // namespace
