// The trust figures, their yardsticks beside the rating and the bootstrap behind their intervals, on
// hand-made matches; expected values are worked out by hand or are the generator's published outputs.
#include <gtest/gtest.h>

#include "host/report/baseline_figures.h"
#include "host/report/bootstrap.h"
#include "host/report/rank_correlation.h"
#include "host/report/weighted_spearman.h"
#include "tests/report/report_lines.h"

namespace korvel::test {
namespace {

using namespace korvel::report;

using test::match;
using test::rated;
using test::unrated;

// A rated line, with name, team, rating and score passed to rated, plus a goal count.
PlayerLine scorer(std::string name, std::int32_t team, float rating, std::int32_t goals, std::int32_t score) {
    PlayerLine line = rated(std::move(name), team, rating, score);
    line.goals = goals;
    return line;
}

TEST(SplitMix64, GivesThePublishedSequenceForSeedZero) {
    SplitMix64 generator(0);
    // The resampler's expected counts below depend on these first three outputs for seed 0.
    EXPECT_EQ(generator.next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(generator.next(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(generator.next(), 0x06C45D188009454FULL);
}

TEST(MatchResampler, DrawsAsManyAsThereAreMatchesEachNextModuloTheCount) {
    // Three matches, seed 0.
    MatchResampler resampler(3, 0);
    // 0xE220A8397B1DCDAF % 3 = 1, 0x6E789E6AA1B965F4 % 3 = 0, 0x06C45D188009454F % 3 = 1 (by bc).
    const std::vector<std::uint32_t> counts = resampler.draw();
    // The three draws pick matches 1, 0 and 1, so match 0 is drawn once, match 1 twice and match 2
    // never.
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{1, 2, 0}));
    const std::vector<std::uint32_t>& next = resampler.draw();
    // Each draw's counts add up to the number of matches, whatever is drawn.
    EXPECT_EQ(next[0] + next[1] + next[2], 3U);
}

TEST(MatchResampler, StartedAtAResampleDrawsWhatDrawingUpToItGives) {
    // Starting at resample first must give the same draws as a resampler from the start that has
    // already made first draws.
    for (const std::size_t first : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{37}}) {
        SCOPED_TRACE(first);
        MatchResampler fromStart(7, 25);
        for (std::size_t r = 0; r < first; ++r) fromStart.draw();
        MatchResampler jumped(7, 25, first);
        // Three further draws are compared, so the agreement must last past the first one.
        for (int r = 0; r < 3; ++r) EXPECT_EQ(jumped.draw(), fromStart.draw());
    }
}

TEST(PercentileInterval, ReadsTheDocumentedPlacesOfTheSortedValues) {
    std::vector<double> thousand;
    // Filled in descending order, so the expected ends hold only if the values are sorted first.
    for (int i = 999; i >= 0; --i) thousand.push_back(i);
    const auto wide = percentileInterval(thousand);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->low, 25);    // 1000*25/1000
    EXPECT_EQ(wide->high, 974);  // ceil(1000*975/1000)-1
    std::vector<double> forty;
    for (int i = 0; i < 40; ++i) forty.push_back(i);
    EXPECT_EQ(percentileInterval(forty)->low, 1);    // 40*25/1000 = 1
    EXPECT_EQ(percentileInterval(forty)->high, 38);  // ceil(39)-1
    // A single value is both ends of its interval.
    EXPECT_EQ(percentileInterval({7})->low, 7);
    // No values give no interval.
    EXPECT_FALSE(percentileInterval({}));
}

TEST(WeightedSpearman, EqualsTheCorrelationOfTheRepeatedLines) {
    const std::vector<double> x = {1, 2, 2, 5, 3};
    const std::vector<double> y = {10, 30, 20, 20, 50};
    // Ranks are computed once per series and reused for every weight vector.
    const WeightedRanks rankedX(x), rankedY(y);
    const auto correlation = [&](const std::vector<double>& w) { return weightedSpearman(rankedX, rankedY, w); };
    const std::vector<double> weights = {2, 0, 1, 3, 1};
    std::vector<double> copiesX, copiesY;
    for (std::size_t i = 0; i < x.size(); ++i)
        for (int c = 0; c < weights[i]; ++c) copiesX.push_back(x[i]), copiesY.push_back(y[i]);
    const auto expected = spearmanCorrelation(copiesX, copiesY);
    ASSERT_TRUE(expected);
    ASSERT_TRUE(correlation(weights));
    EXPECT_NEAR(*correlation(weights), *expected, 1e-12);
    // Weights all 1 must reduce to the unweighted correlation.
    EXPECT_NEAR(*correlation({1, 1, 1, 1, 1}), *spearmanCorrelation(x, y), 1e-12);
    EXPECT_FALSE(correlation({0, 0, 0, 1, 0}));  // one copy: nothing to correlate
    EXPECT_FALSE(correlation({0, 3, 0, 0, 0}));  // one value repeated
}

// The pair computes both series' weighted Pearson correlations with y together and must match each
// separate call exactly, including when one of them has no value.
TEST(WeightedPearsonPair, GivesWhatTwoSeparateCorrelationsGiveToTheBit) {
    const std::vector<double> y = {10, 30, 20, 20, 50, 0.1, 7};
    const std::vector<double> rising = {1, 2, 2, 5, 3, 0.3, 1e6};
    const std::vector<double> falling = {-1, -2.5, -2, -5, -3, 1.0 / 3, 4};
    const std::vector<double> flat(7, 4.0);
    const struct {
        const char* name;
        std::vector<double> weights;
        const std::vector<double>* second;
    } cases[] = {
        {"weights with repeats and gaps", {2, 0, 1, 3, 1, 5, 1}, &falling},
        {"every line once", {1, 1, 1, 1, 1, 1, 1}, &falling},
        {"one series constant", {1, 2, 1, 2, 1, 2, 1}, &flat},
        {"one copy: nothing to correlate", {0, 0, 0, 1, 0, 0, 0}, &falling},
        {"the other series constant over the copies", {0, 3, 0, 0, 0, 0, 0}, &falling},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pair = weightedPearsonPair({&rising, c.second}, y, c.weights);
        const std::optional<double> each[2] = {weightedPearson(rising, y, c.weights),
                                               weightedPearson(*c.second, y, c.weights)};
        for (int m = 0; m < 2; ++m) {
            // Presence must match as well as the value, so a case that gives no correlation
            // separately gives none in the pair.
            ASSERT_EQ(pair[m].has_value(), each[m].has_value()) << m;
            if (each[m]) {
                EXPECT_EQ(*pair[m], *each[m]) << m;  // not near: equal
            }
        }
    }
}

// Figure index 0, 1 and 2 are by rating, goals and score, all taken over the same counted matches.
TEST(BaselineFigures, EachFigureByRatingGoalsAndScoreOnTheSameMatches) {
    // With its players not all known, this match is left out of every figure and counted in
    // leftOut.
    MatchRecord unknown = match("u", 1, 0, {scorer("A", 0, 90, 1, 100), scorer("B", 1, 10, 0, 50)});
    unknown.playersKnown = false;
    const std::vector<MatchRecord> matches = {
        // Blue wins; rating and goals agree, the orange player has the top score.
        match("1", 2, 1, {scorer("A", 0, 70, 2, 300), scorer("B", 1, 40, 1, 400)}),
        // Orange wins; the rating favours blue, goals orange, score blue.
        match("2", 0, 1, {scorer("A", 0, 60, 0, 500), scorer("B", 1, 50, 1, 200)}),
        // A draw: in the top-scorer and correlation figures only.
        match("3", 1, 1, {scorer("A", 0, 30, 1, 100), scorer("B", 1, 20, 1, 90)}),
        unknown,
    };
    // Seed 7 and 200 resamples; both are echoed back in the figures.
    const BaselineFigures figures = computeBaselineFigures(matches, 7, 200);
    // Three counted matches, the fourth left out.
    EXPECT_EQ(figures.counted, 3U);
    EXPECT_EQ(figures.leftOut, 1U);
    // Only matches 1 and 2 are decided; the draw counts for the top-scorer and correlation figures
    // only.
    EXPECT_EQ(figures.winnerMatches, 2U);
    EXPECT_EQ(figures.winnerHigher[0].hits, 1U);  // rating: match 1
    EXPECT_EQ(figures.winnerHigher[1].hits, 2U);  // goals: both
    EXPECT_EQ(figures.winnerHigher[2].hits, 0U);  // score: match 1 orange 400, match 2 blue 500
    // Index 0 is the rating: 1 hit in 2 decided matches gives 0.5.
    EXPECT_DOUBLE_EQ(*figures.winnerHigher[0].value, 0.5);
    EXPECT_EQ(figures.topMatches, 3U);
    EXPECT_EQ(figures.topIsTopScorer[0].hits, 2U);  // match 2 (A: 60, 500), match 3 (A: 30, 100)
    EXPECT_EQ(figures.topIsTopScorer[1].hits, 1U);  // match 3 only: tied goals, and A has the top score
    // Two rated lines from each of the three counted matches.
    EXPECT_EQ(figures.rankedLines, 6U);
    // Ratings 70 40 60 50 30 20 against scores 300 400 500 200 100 90: ranks 6 3 5 4 2 1 and
    // 4 5 6 3 2 1, d² = 4+4+1+1+0+0 = 10, rho = 1 - 6*10/(6*35) = 0.7142857...
    EXPECT_NEAR(*figures.spearmanWithScore[0].value, 1 - 60.0 / 210.0, 1e-12);
    // Each winnerHigher estimate is a share, so its interval must lie within 0..1 with low not
    // above high.
    for (const Estimate& estimate : figures.winnerHigher) {
        ASSERT_TRUE(estimate.interval);
        EXPECT_LE(estimate.interval->low, estimate.interval->high);
        EXPECT_GE(estimate.interval->low, 0.0);
        EXPECT_LE(estimate.interval->high, 1.0);
    }
    EXPECT_EQ(figures.seed, 7U);
    EXPECT_EQ(figures.resamples, 200U);
}

TEST(BaselineFigures, TheSameIntervalsWhateverTheWorkersTheResamplesAreSharedOver) {
    std::vector<MatchRecord> matches;
    for (int i = 0; i < 12; ++i) {
        // Blue and orange scores (i % 3, (i * 7) % 4) mix wins, losses and draws, e.g. i = 0 is
        // 0-0 and i = 1 is 1-3, and ratings and scores vary with i so the figures differ between
        // resamples.
        matches.push_back(match(std::to_string(i), i % 3, (i * 7) % 4,
                                {scorer("A", 0, 30.0F + static_cast<float>((i * 13) % 50), i % 3, 100 + 37 * i),
                                 scorer("B", 1, 20.0F + static_cast<float>((i * 29) % 60), i % 2, 400 - 23 * i)}));
    }
    const auto intervals = [](const BaselineFigures& figures) {
        std::vector<std::optional<Interval>> all;
        for (const Estimate& e : figures.winnerHigher) all.push_back(e.interval);
        for (const Estimate& e : figures.topIsTopScorer) all.push_back(e.interval);
        for (const Estimate& e : figures.spearmanWithScore) all.push_back(e.interval);
        return all;
    };
    // Seed 3, 101 resamples, one worker: the reference the shared runs must reproduce.
    const auto one = intervals(computeBaselineFigures(matches, 3, 101, 1));
    ASSERT_TRUE(one[0] && one[5]);
    EXPECT_LT(one[5]->low, one[5]->high);  // intervals with room in them, so a draw out of place shows
    // 200 workers is more than the 101 resamples.
    for (const std::size_t workers : {std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{200}}) {
        SCOPED_TRACE(workers);
        const auto shared = intervals(computeBaselineFigures(matches, 3, 101, workers));
        ASSERT_EQ(shared.size(), one.size());
        for (std::size_t f = 0; f < one.size(); ++f) {
            ASSERT_EQ(shared[f].has_value(), one[f].has_value()) << f;
            if (one[f]) {
                // Equal, not near: each resample must draw the same matches and give the same
                // figure whichever worker handles it.
                EXPECT_EQ(shared[f]->low, one[f]->low) << f;
                EXPECT_EQ(shared[f]->high, one[f]->high) << f;
            }
        }
    }
}

TEST(BaselineFigures, NoMatchesGiveNoValuesAndNoIntervals) {
    // Seed 1 and 10 resamples; with nothing counted there is no value to estimate and no interval.
    const BaselineFigures figures = computeBaselineFigures({}, 1, 10);
    EXPECT_EQ(figures.counted, 0U);
    EXPECT_FALSE(figures.winnerHigher[0].value);
    EXPECT_FALSE(figures.winnerHigher[0].interval);
    EXPECT_FALSE(figures.spearmanWithScore[0].value);
}

// decided is the expected winnerMatches and winnerHigher the expected hits for the rating.
struct WinnerCase {
    const char* name;
    MatchRecord record;
    std::size_t decided;
    std::size_t winnerHigher;
};

TEST(BaselineFigures, WinningSideRatedHigherCountsOnlyDecidedMatchesWithRatedPlayersOnBothTeams) {
    // The teams' mean ratings are compared, e.g. blue (60 + 40) / 2 = 50 against orange 45; 50.004
    // and 50.001 count blue higher by value; in the 0-1 match orange wins and rates higher, a hit;
    // the team -1 row is left out, leaving blue's 40 below orange's 50.
    const WinnerCase cases[] = {
        {"blue wins, blue mean 50 above orange 45",
         match("a", 2, 1, {rated("A", 0, 60), rated("B", 0, 40), rated("C", 1, 45)}), 1, 1},
        {"orange wins but rates lower", match("a", 0, 2, {rated("A", 0, 70), rated("C", 1, 30)}), 1, 0},
        {"equal means are not higher", match("a", 1, 0, {rated("A", 0, 50), rated("C", 1, 50)}), 1, 0},
        {"a draw is not decided", match("a", 1, 1, {rated("A", 0, 70), rated("C", 1, 30)}), 0, 0},
        {"a team without a rated player is not decided", match("a", 3, 0, {rated("A", 0, 70), unrated("C", 1)}), 0, 0},
        {"means of values, not of equal texts", match("a", 1, 0, {rated("A", 0, 50.004F), rated("B", 1, 50.001F)}), 1,
         1},
        {"absent scores count 0: 0-1 is decided", match("a", 0, 1, {rated("A", 0, 20), rated("C", 1, 80)}), 1, 1},
        {"a spectator's row does not count",
         match("a", 1, 0, {rated("A", 0, 40), rated("C", 1, 50), rated("R", -1, 0)}), 1, 0},
    };
    for (const WinnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case alone, with seed 1 and 10 resamples.
        const BaselineFigures figures = computeBaselineFigures({c.record}, 1, 10);
        EXPECT_EQ(figures.winnerMatches, c.decided);
        EXPECT_EQ(figures.winnerHigher[0].hits, c.winnerHigher);
    }
}

// withScores is the expected topMatches and topRated the expected hits for the rating.
struct TopCase {
    const char* name;
    MatchRecord record;
    std::size_t withScores;
    std::size_t topRated;
};

TEST(BaselineFigures, TopRatedIsTopScorerWithTiesAndOnlyWhenEveryRatedPlayerHasAScore) {
    // A rated line whose score is marked absent.
    PlayerLine scoreless = rated("B", 1, 50, 0);
    scoreless.hasScore = false;
    // A hit needs one of the top-rated players to hold the top score among rated players: with A
    // and B tied at 70, B's 500 counts; with A and B tied on 400, B's top rating counts; an
    // unrated player's 900 is ignored; a rated player without a score, or a single rated player,
    // removes the match.
    const TopCase cases[] = {
        {"top rated has the top score", match("a", 1, 0, {rated("A", 0, 70, 500), rated("B", 1, 50, 100)}), 1, 1},
        {"top rated is not the top scorer", match("a", 1, 0, {rated("A", 0, 70, 200), rated("B", 1, 50, 300)}), 1, 0},
        {"tied top rating, the second of them has the top score",
         match("a", 1, 0, {rated("A", 0, 70, 300), rated("B", 1, 70, 500), rated("C", 1, 50, 100)}), 1, 1},
        {"tied top score, one of them top rated", match("a", 1, 0, {rated("A", 0, 50, 400), rated("B", 1, 70, 400)}), 1,
         1},
        {"one rated player leaves the match out", match("a", 1, 0, {rated("A", 0, 70, 500), unrated("B", 1, 900)}), 0,
         0},
        {"a rated player without a score leaves the match out", match("a", 1, 0, {rated("A", 0, 70, 500), scoreless}),
         0, 0},
        {"an unrated player's higher score does not count",
         match("a", 1, 0, {rated("A", 0, 70, 200), rated("B", 1, 50, 100), unrated("C", 1, 900)}), 1, 1},
    };
    for (const TopCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BaselineFigures figures = computeBaselineFigures({c.record}, 1, 10);
        EXPECT_EQ(figures.topMatches, c.withScores);
        EXPECT_EQ(figures.topIsTopScorer[0].hits, c.topRated);
    }
}

TEST(BaselineFigures, SpearmanPoolsTheRatedPlayersOfTheScoredMatches) {
    // Ratings 10 20 30 30, scores 1 3 2 4 over two matches: rating ranks 1 2 3.5 3.5, score ranks
    // 1 3 2 4; deviations from 2.5 give covariance 3, variances 4.5 and 5: 3 / sqrt(22.5) = sqrt(0.4).
    const BaselineFigures figures = computeBaselineFigures(
        {
            match("a", 1, 0, {rated("A", 0, 10, 1), rated("B", 1, 20, 3)}),
            match("b", 1, 0, {rated("C", 0, 30, 2), rated("D", 1, 30, 4)}),
            match("c", 1, 0, {rated("E", 0, 99, 0), unrated("F", 1, 5)}),  // one rated player: not pooled
        },
        1, 10);
    // Match c's single rated player keeps it out, leaving the four lines of a and b.
    EXPECT_EQ(figures.rankedLines, 4U);
    ASSERT_TRUE(figures.spearmanWithScore[0].value.has_value());
    // sqrt(0.4) = 0.6324555320336759.
    EXPECT_NEAR(*figures.spearmanWithScore[0].value, 0.6324555320336759, 1e-12);
}

TEST(BaselineFigures, MatchesWhosePlayersAreNotAllKnownAreLeftOutAndCounted) {
    MatchRecord partial = match("a", 2, 1, {rated("A", 0, 60), rated("C", 1, 45)});
    partial.playersKnown = false;
    const MatchRecord whole = match("b", 0, 2, {rated("A", 0, 70), rated("C", 1, 30)});
    // The partial match twice and the whole one once: two left out, one counted.
    const BaselineFigures figures = computeBaselineFigures({partial, whole, partial}, 1, 10);
    EXPECT_EQ(figures.leftOut, 2U);
    EXPECT_EQ(figures.winnerMatches, 1U);
    // In the counted match orange wins 2-0 while rated 30 against blue's 70, so no hit.
    EXPECT_EQ(figures.winnerHigher[0].hits, 0U);
    EXPECT_EQ(figures.rankedLines, 2U);  // the counted match's two, not the four of the others
}

TEST(RankCorrelation, TiesShareTheirAverageRankAndDegenerateSeriesHaveNone) {
    // Sorted, 1 3 5 5 take ranks 1 to 4, and the two 5s share (3 + 4) / 2 = 3.5.
    EXPECT_EQ(averageRanks({5, 1, 5, 3}), (std::vector<double>{3.5, 1, 3.5, 2}));
    // Three equal values share (1 + 2 + 3) / 3 = 2.
    EXPECT_EQ(averageRanks({7, 7, 7}), (std::vector<double>{2, 2, 2}));
    struct Case {
        const char* name;
        std::vector<double> x, y;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"same order is 1", {1, 2, 3}, {10, 20, 30}, 1.0},
        {"reversed order is -1", {1, 2, 3}, {30, 20, 10}, -1.0},
        {"one pair has none", {1}, {2}, std::nullopt},
        {"a constant series has none", {1, 2, 3}, {4, 4, 4}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One pair or a constant series gives no value rather than a number.
        const std::optional<double> rho = spearmanCorrelation(c.x, c.y);
        ASSERT_EQ(rho.has_value(), c.expected.has_value());
        if (rho) {
            EXPECT_NEAR(*rho, *c.expected, 1e-12);
        }
    }
}

}  // namespace
}  // namespace korvel::test
