// The rating in words on the report and match pages: the model's figures, an example and the means per
// team size from the report's own matches, and each player's two halves beside their counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/report/match_report.h"
#include "host/report/report_page.h"
#include "tests/report/report_lines.h"

namespace korvel::test {
namespace {

using namespace korvel::report;

using test::match;
using test::rated;

// A rated line with its counts and halves.
PlayerLine line(std::string name, std::int32_t team, float rating, std::int32_t goals, std::int32_t shots,
                float offense = 0, float defense = 0) {
    PlayerLine l = rated(std::move(name), team, rating);
    l.goals = goals;
    l.shots = shots;
    l.offenseRating = offense;
    l.defenseRating = defense;
    return l;
}

MatchRecord sized(MatchRecord record, std::int32_t teamSize) {
    record.teamSize = teamSize;
    return record;
}

// A 1v1 where Bo scored more than Ava, and a 3v3 where Ava scored twice and her team let in five goals.
MatchReport twoMatches() {
    return buildMatchReport(
        {sized(match("one.replay", 1, 2, {line("Ava", 0, 40, 1, 3), line("Bo", 1, 50, 2, 4)}, "2024-03-01 20-00-00"),
               1),
         sized(match("three.replay", 2, 5,
                     {line("Ava", 0, 20.5F, 2, 3, 30.31F, 10.69F), line("<b>Cy</b>", 0, 20, 0, 1),
                      line("Dee", 0, 20, 0, 0), line("Eli", 1, 50, 3, 6), line("Fay", 1, 45, 2, 4),
                      line("Gus", 1, 30, 0, 2)},
                     "2024-03-02 21-00-00"),
               3)},
        {}, {});
}

TEST(RatingExplained, TheModelsOwnFiguresSayWhatRaisesAndLowersEachHalf) {
    const std::string page = reportPage(twoMatches());
    // Worked out apart from the host, by the model's steps in single precision.
    EXPECT_TRUE(eachOnce(
        page,
        {
            "<h2>What the rating means</h2>",
            "<strong>The offense half</strong> rises with the player's own goals, assists and shots, and nothing "
            "lowers it. It starts at 3.57; a goal weighs as much as about 13 shots, an assist about 1.6 goals, "
            "and 3 goals with their shots take it past 50.",
            "<strong>The defense half</strong> starts at 79.09 and falls with every goal and every shot of the other "
            "team, whoever was in goal; only the player's own saves raise it, and one goal against takes away about as "
            "much as 1.2 saves give. 2 goals against, with their shots, take it under 50.",
            "So every player starts a match at 41.33. A first goal lifts the scorer to 44.77; a first goal of the "
            "other team drops every player it was scored against to 33.60.",
        }));
    EXPECT_EQ(page.find("sample matches"), std::string::npos);
}

TEST(RatingExplained, TheExampleAndTheTeamSizeMeansComeFromTheReportsMatches) {
    const MatchReport report = twoMatches();
    const std::string page = reportPage(report);
    // Ava's two goals at 20.50 beat Ava's one at 40.00; Bo's two at 50.00 and Eli's three at 50.00 are above kick-off; orange's
    // lines hold 5 goals and 12 shots. The 3v3 is match 1 of the page, newest first.
    EXPECT_EQ(occurrences(page,
                          "<p id=\"rating-example\">In these matches: <a href=\"matches/1.html\"><bdi>Ava</bdi> "
                          "scored 2 goals on 2024-03-02 21:00 at DFH Stadium</a> and ended at 20.50, below the "
                          "41.33 of kick-off: offense half 30.31, defense half 10.69, as orange had 5 goals "
                          "and 12 shots.</p>"),
              1U);
    EXPECT_EQ(occurrences(page,
                          "Ratings of different team sizes are not alike: in these matches 1v1 players "
                          "average 45.00 and 3v3 players average 30.92, so the players table gives a mean per "
                          "team size."),
              1U);

    // With no line below kick-off after a goal there is no example; one team size says its mean alone.
    const MatchReport plain = buildMatchReport(
        {sized(match("one.replay", 1, 0, {line("Ava", 0, 45, 1, 1), line("Bo", 1, 35, 0, 0)}, "2024-03-01 20-00-00"),
               1)},
        {}, {});
    const std::string plainPage = reportPage(plain);
    EXPECT_EQ(plainPage.find("rating-example"), std::string::npos);
    EXPECT_EQ(occurrences(plainPage, "<p id=\"team-size-means\">In these matches 1v1 players average 40.00.</p>"), 1U);
}

TEST(RatingExplained, TheMatchPageGivesEachPlayersTwoHalvesBesideTheirCounts) {
    const MatchReport report = twoMatches();
    const std::string page = matchPage(report, 0);
    EXPECT_EQ(occurrences(page, "<h2>How each rating came about</h2>"), 1U);
    EXPECT_EQ(occurrences(page,
                          "<tr class=\"team0\"><td class=\"name\"><bdi>Ava</bdi></td><td data-label=\"Offense "
                          "half\"><strong>30.31</strong> <small>2 goals, 0 assists, 3 shots</small></td><td "
                          "data-label=\"Defense half\"><strong>10.69</strong> <small>0 saves; orange 5 goals, "
                          "12 shots</small></td><td data-label=\"Rating\"><strong>20.50</strong></td></tr>"),
              1U);
    // Orange's players face blue's 2 goals and 4 shots; a name is text, never markup.
    EXPECT_EQ(occurrences(page, "<small>0 saves; blue 2 goals, 4 shots</small>"), 3U);
    EXPECT_EQ(occurrences(page, "<bdi>&lt;b&gt;Cy&lt;/b&gt;</bdi></td><td data-label=\"Offense half\">"), 1U);
    EXPECT_EQ(page.find("<b>Cy"), std::string::npos);
}

TEST(RatingExplained, ALeaversHalvesAreFromWhenTheyLeftAndTheOthersFaceTheEndsArray) {
    // Orange's Eli scored 3 and left at 2:11; at the end the game's array holds only Fay of orange.
    PlayerLine eli = line("Eli", 1, 30, 3, 6);
    eli.atEnd = false;
    eli.leftAt = "2:11";
    MatchRecord record =
        match("left.replay", 0, 4, {line("Ava", 0, 20.5F, 2, 3, 30.31F, 10.69F), eli, line("Fay", 1, 45, 1, 2)},
              "2024-03-02 21-00-00");
    // The array as drawn (here with other shots than Fay's line, so the two are told apart).
    record.endArray = {{"Ava", 0, 2, 0, 0, 3}, {"Fay", 1, 1, 0, 0, 5}};
    const MatchReport report = buildMatchReport({record}, {}, {});
    const std::string page = matchPage(report, 0);
    EXPECT_EQ(occurrences(page, "<small>0 saves; orange 1 goal, 5 shots</small>"), 1U);            // Ava: Fay alone
    EXPECT_EQ(occurrences(page, "<small>0 saves; left at 2:11, blue's counts then</small>"), 1U);  // Eli
    // Without the array, the lines of those still in at the end.
    record.endArray.clear();
    EXPECT_EQ(
        occurrences(matchPage(buildMatchReport({record}, {}, {}), 0), "<small>0 saves; orange 1 goal, 2 shots</small>"),
        1U);
    // Eli's three goals at 30.00 are no example: what the other team had then is not known here.
    const std::string index = reportPage(report);
    EXPECT_EQ(occurrences(index, "<bdi>Ava</bdi> scored 2 goals"), 1U);
    EXPECT_EQ(index.find("<bdi>Eli</bdi> scored"), std::string::npos);
}

}  // namespace
}  // namespace korvel::test
