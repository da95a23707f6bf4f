// The figure that leaves each match out of its own prediction, and split-half reliability; every
// expected value worked out by hand in the comments.
#include <gtest/gtest.h>

#include "host/report/held_out_figures.h"
#include "tests/report/report_lines.h"

namespace korvel::test {
namespace {

using namespace korvel::report;

using test::match;
using test::rated;

PlayerLine player(std::string name, std::uint64_t id, std::int32_t team, float rating, std::int32_t goals) {
    PlayerLine line = rated(std::move(name), team, rating, 0, id);
    line.goals = goals;
    return line;
}

// X (80, 2 goals) on blue against Y (20, no goals) in `count` matches; blue wins all but the last.
std::vector<MatchRecord> strongAgainstWeak(std::size_t count) {
    std::vector<MatchRecord> matches;
    for (std::size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        matches.push_back(
            match(std::to_string(i), last ? 0 : 2, last ? 1 : 0, {player("X", 1, 0, 80, 2), player("Y", 2, 1, 20, 0)}));
    }
    return matches;
}

TEST(HeldOutFigures, JudgesEachTeamByItsPlayersOtherMatches) {
    std::vector<MatchRecord> matches = strongAgainstWeak(10);
    // Z plays once, so adds nothing; the match still counts through X and Y.
    matches[0].players.push_back(player("Z", 3, 1, 99, 5));
    const HeldOutFigures figures = computeHeldOutFigures(matches);
    EXPECT_EQ(figures.matches, 10U);
    // Winners 9×80 and 1×20 against losers 9×20 and 1×80: 9 of 10 right; AUC (81 + 0.5·9 + 0.5·9)/100.
    ASSERT_TRUE(figures.rating.accuracy);
    EXPECT_DOUBLE_EQ(*figures.rating.accuracy, 0.9);
    EXPECT_DOUBLE_EQ(*figures.rating.auc, 0.9);
    EXPECT_DOUBLE_EQ(*figures.goals.accuracy, 0.9);
    EXPECT_DOUBLE_EQ(*figures.goals.auc, 0.9);
}

TEST(HeldOutFigures, TheMatchJudgedIsLeftOutOfItsOwnPrediction) {
    // X rates 90 where blue wins and 10 where it loses, Y the other way round, six of each. Left out,
    // X's other matches average 510/11 in a blue win against Y's 590/11, and the reverse in a loss:
    // every prediction is wrong. Counting the match itself would give 50 against 50, a tie each time.
    std::vector<MatchRecord> matches;
    for (int i = 0; i < 12; ++i) {
        const bool blueWins = i % 2 == 0;
        matches.push_back(match(std::to_string(i), blueWins ? 1 : 0, blueWins ? 0 : 1,
                                {player("X", 1, 0, blueWins ? 90 : 10, 0), player("Y", 2, 1, blueWins ? 10 : 90, 0)}));
    }
    const HeldOutFigures figures = computeHeldOutFigures(matches);
    EXPECT_EQ(figures.matches, 12U);
    EXPECT_DOUBLE_EQ(*figures.rating.accuracy, 0.0);
    EXPECT_DOUBLE_EQ(*figures.rating.auc, 0.0);
}

TEST(HeldOutFigures, FewerThanTenMatchesGiveNoFigureButTheCount) {
    const HeldOutFigures figures = computeHeldOutFigures(strongAgainstWeak(9));
    EXPECT_EQ(figures.matches, 9U);
    EXPECT_FALSE(figures.rating.accuracy);
    EXPECT_FALSE(figures.goals.auc);
}

TEST(HeldOutFigures, MatchesWithUnknownPlayersAndDrawsDoNotCount) {
    std::vector<MatchRecord> matches = strongAgainstWeak(12);
    matches[0].playersKnown = false;
    matches[1].score[1] = matches[1].score[0];  // a draw
    EXPECT_EQ(computeHeldOutFigures(matches).matches, 10U);
}

TEST(HeldOutFigures, SplitHalfComparesOddAndEvenMatchesOfPlayersWithTwentyOrMore) {
    // P1 always 50, P2 always 60, P3 70 in odd and 80 in even matches (oldest first, so newest first
    // the 20th-oldest comes first). Odd means 50 60 70, even 50 60 80: r = 300/sqrt(200·466.67) =
    // 0.98198, corrected 2r/(1+r) = 0.990908.
    std::vector<MatchRecord> matches;
    for (int i = 20; i-- > 0;) {  // i = 19 first: the newest
        const float third = i % 2 == 0 ? 70.0F : 80.0F;
        matches.push_back(match(std::to_string(i), 1, 0,
                                {player("P1", 1, 0, 50, 0), player("P2", 2, 0, 60, 0), player("P3", 3, 1, third, 0)}));
    }
    HeldOutFigures figures = computeHeldOutFigures(matches);
    EXPECT_EQ(figures.splitHalfPlayers, 3U);
    ASSERT_TRUE(figures.ratingReliability);
    EXPECT_NEAR(*figures.ratingReliability, 0.99090833947008, 1e-12);
    EXPECT_FALSE(figures.goalsReliability);  // goals are all 0: no order to compare

    matches.pop_back();  // the oldest: every player down to 19 matches
    figures = computeHeldOutFigures(matches);
    EXPECT_EQ(figures.splitHalfPlayers, 0U);
    EXPECT_FALSE(figures.ratingReliability);
}

TEST(HeldOutFigures, EqualTeamValuesCountAHalf) {
    // X and Y rate 50 and score no goal in every match: each prediction is a tie, 10 halves of 10.
    std::vector<MatchRecord> matches;
    for (int i = 0; i < 10; ++i) {
        matches.push_back(match(std::to_string(i), 1, 0, {player("X", 1, 0, 50, 0), player("Y", 2, 1, 50, 0)}));
    }
    const HeldOutFigures figures = computeHeldOutFigures(matches);
    EXPECT_EQ(figures.matches, 10U);
    EXPECT_DOUBLE_EQ(*figures.rating.accuracy, 0.5);
    EXPECT_DOUBLE_EQ(*figures.goals.accuracy, 0.5);
    EXPECT_DOUBLE_EQ(*figures.rating.auc, 0.5);
}

TEST(HeldOutFigures, SplitHalfWithAnOddNumberOfMatches) {
    // P3 plays 21 matches: 70 in the 1st, 3rd, ... 21st (oldest first), 80 in the 10 between; P1 (50) and
    // P2 (60) the 20 oldest. The odd half's mean is over 11 matches: 770/11 = 70, so the halves are
    // 50 60 70 against 50 60 80 as in the even case above, 0.990908. Over 10 it would be 77: 0.99957.
    std::vector<MatchRecord> matches;
    for (int i = 21; i-- > 0;) {  // i = 20 first: the newest
        const float third = i % 2 == 0 ? 70.0F : 80.0F;
        std::vector<PlayerLine> lines = {player("P3", 3, 1, third, 0)};
        if (i < 20) {
            lines.push_back(player("P1", 1, 0, 50, 0));
            lines.push_back(player("P2", 2, 0, 60, 0));
        } else {
            lines.push_back(player("P4", 4, 0, 10, 0));
        }
        matches.push_back(match(std::to_string(i), 1, 0, lines));
    }
    const HeldOutFigures figures = computeHeldOutFigures(matches);
    EXPECT_EQ(figures.splitHalfPlayers, 3U);
    ASSERT_TRUE(figures.ratingReliability);
    EXPECT_NEAR(*figures.ratingReliability, 0.99090833947008, 1e-12);
}

}  // namespace
}  // namespace korvel::test
