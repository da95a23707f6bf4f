// Trust figures on tiny hand-made matches; every expected count and correlation was worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "host/report/rank_correlation.h"
#include "host/report/trust_figures.h"
#include "tests/report/report_lines.h"

namespace korvel::test {
namespace {

using namespace korvel::report;

using test::match;
using test::rated;
using test::unrated;

// One match on its own, with the decided and winnerHigher counts that computeTrustFigures must
// give for it.
struct WinnerCase {
    const char* name;
    MatchRecord record;
    std::size_t decided;
    std::size_t winnerHigher;
};

// The cases cover team means, draws, teams with no rated player, spectators and absent scores. In
// the first case, blue's mean is (60 + 40) / 2 = 50, which is above orange's 45, and blue won 2-1,
// so both counts are 1.
TEST(TrustFigures, WinningSideRatedHigherCountsOnlyDecidedMatchesWithRatedPlayersOnBothTeams) {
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
    // Each case is computed alone, and SCOPED_TRACE names the case that fails.
    for (const WinnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TrustFigures figures = computeTrustFigures({c.record});
        EXPECT_EQ(figures.decided, c.decided);
        EXPECT_EQ(figures.winnerHigher, c.winnerHigher);
    }
}

// One match and the expected counts of matches with scores and of matches whose top-rated player
// is also the top scorer.
struct TopCase {
    const char* name;
    MatchRecord record;
    std::size_t withScores;
    std::size_t topRated;
};

// Only hasScore is changed after building this player, so the case tests a player marked as having
// no score, not one whose score is 0.
TEST(TrustFigures, TopRatedIsTopScorerWithTiesAndOnlyWhenEveryRatedPlayerHasAScore) {
    PlayerLine scoreless = rated("B", 1, 50, 0);
    scoreless.hasScore = false;
    // In the tie cases, a tie on either side still counts as a match. A and B share rating 70 and
    // B has the top score of 500. A and B share score 400 and B is rated top at 70.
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
        const TrustFigures figures = computeTrustFigures({c.record});
        EXPECT_EQ(figures.withScores, c.withScores);
        EXPECT_EQ(figures.topRatedIsTopScorer, c.topRated);
    }
}

TEST(TrustFigures, SpearmanPoolsTheRatedPlayersOfTheScoredMatches) {
    // Ratings 10 20 30 30, scores 1 3 2 4 over two matches: rating ranks 1 2 3.5 3.5, score ranks
    // 1 3 2 4; deviations from 2.5 give covariance 3, variances 4.5 and 5: 3 / sqrt(22.5) = sqrt(0.4).
    const TrustFigures figures = computeTrustFigures({
        match("a", 1, 0, {rated("A", 0, 10, 1), rated("B", 1, 20, 3)}),
        match("b", 1, 0, {rated("C", 0, 30, 2), rated("D", 1, 30, 4)}),
        match("c", 1, 0, {rated("E", 0, 99, 0), unrated("F", 1, 5)}),  // one rated player: not pooled
    });
    // Only A, B, C and D are pooled; match c adds none.
    EXPECT_EQ(figures.rankedPlayers, 4U);
    ASSERT_TRUE(figures.spearman.has_value());
    EXPECT_NEAR(*figures.spearman, 0.6324555320336759, 1e-12);
}

// The same partial record is passed twice, and each copy counts once in leftOut.
TEST(TrustFigures, MatchesWhosePlayersAreNotAllKnownAreLeftOutAndCounted) {
    MatchRecord partial = match("a", 2, 1, {rated("A", 0, 60), rated("C", 1, 45)});
    partial.playersKnown = false;
    const MatchRecord whole = match("b", 0, 2, {rated("A", 0, 70), rated("C", 1, 30)});
    // In the one whole match, orange wins 2-0 with mean 30 against blue's 70. It is decided, but
    // the winner is not rated higher.
    const TrustFigures figures = computeTrustFigures({partial, whole, partial});
    EXPECT_EQ(figures.leftOut, 2U);
    EXPECT_EQ(figures.decided, 1U);
    EXPECT_EQ(figures.winnerHigher, 0U);
    EXPECT_EQ(figures.rankedPlayers, 2U);  // the counted match's two, not the four of the others
}

TEST(RankCorrelation, TiesShareTheirAverageRankAndDegenerateSeriesHaveNone) {
    // Sorted, the values are 1 3 5 5 with ranks 1 2 3 4. The two 5s share (3 + 4) / 2 = 3.5.
    // Below, three equal 7s share (1 + 2 + 3) / 3 = 2.
    EXPECT_EQ(averageRanks({5, 1, 5, 3}), (std::vector<double>{3.5, 1, 3.5, 2}));
    EXPECT_EQ(averageRanks({7, 7, 7}), (std::vector<double>{2, 2, 2}));
    struct Case {
        const char* name;
        std::vector<double> x, y;
        std::optional<double> expected;
    };
    // A single pair or a constant series has no spread to rank against, so the expected result is
    // empty.
    const Case cases[] = {
        {"same order is 1", {1, 2, 3}, {10, 20, 30}, 1.0},
        {"reversed order is -1", {1, 2, 3}, {30, 20, 10}, -1.0},
        {"one pair has none", {1}, {2}, std::nullopt},
        {"a constant series has none", {1, 2, 3}, {4, 4, 4}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> rho = spearmanCorrelation(c.x, c.y);
        // Presence is asserted first so that both optionals can be dereferenced safely below.
        ASSERT_EQ(rho.has_value(), c.expected.has_value());
        if (rho) {
            EXPECT_NEAR(*rho, *c.expected, 1e-12);
        }
    }
}

}  // namespace
}  // namespace korvel::test
