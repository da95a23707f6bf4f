// A match's course: ratings at each changed frame from the counts of that moment, goals marked, names escaped.
#include <gtest/gtest.h>

#include "host/report/match_course.h"
#include "plugin/rating/rating_model.h"

namespace korvel::test {
namespace {

using namespace korvel::report;

replay::TimelinePlayerState player(std::string name, std::int32_t team, std::int32_t goals, std::int32_t shots) {
    replay::TimelinePlayerState state;
    state.name = std::move(name);
    state.team = team;
    state.goals = goals;
    state.shots = shots;
    state.present = true;
    return state;
}

// Two players; at frame 2 blue's A shoots and scores (blue 1-0); frame times start at 10 s.
replay::MatchTimeline twoPlayerGoal() {
    replay::MatchTimeline timeline;
    timeline.frameTimes = {10.0F, 11.0F, 12.0F, 14.0F};
    timeline.players.resize(2);
    replay::PlayerChangeRecorder changes(timeline);
    changes.record(0, 0, player("A", 0, 0, 0));
    changes.record(0, 1, player("<B>", 1, 0, 0));
    changes.record(2, 0, player("A", 0, 1, 1));
    timeline.scoreChanges = {{2, 0, 1}};
    return timeline;
}

TEST(MatchCourse, EachPlayerIsRatedOnTheCountsOfEachMoment) {
    const MatchCourse course = matchCourse(twoPlayerGoal());
    EXPECT_FLOAT_EQ(course.duration, 4.0F);
    ASSERT_EQ(course.goals.size(), 1U);
    EXPECT_FLOAT_EQ(course.goals[0].seconds, 2.0F);
    EXPECT_EQ(course.goals[0].team, 0);
    ASSERT_EQ(course.players.size(), 2U);

    // The model itself on the same counts: A before and after the goal, B facing one goal and shot.
    const float aBefore = computeRating({0, 0, 0, 0, 0, 0}).rating;
    const float aAfter = computeRating({1, 0, 0, 1, 0, 0}).rating;
    const float bAfter = computeRating({0, 0, 0, 0, 1, 1}).rating;
    const CourseLine& a = course.players[0];
    EXPECT_EQ(a.name, "A");
    ASSERT_EQ(a.points.size(), 4U);  // start, the step at 2 s (old then new value), the end
    EXPECT_FLOAT_EQ(a.points[0].rating, aBefore);
    EXPECT_FLOAT_EQ(a.points[1].seconds, 2.0F);
    EXPECT_FLOAT_EQ(a.points[1].rating, aBefore);
    EXPECT_FLOAT_EQ(a.points[2].rating, aAfter);
    EXPECT_FLOAT_EQ(a.points[3].seconds, 4.0F);
    EXPECT_FLOAT_EQ(a.points[3].rating, aAfter);
    EXPECT_FLOAT_EQ(course.players[1].points.back().rating, bAfter);
}

TEST(MatchCourse, TheChartHasALinePerPlayerAGoalMarkAndEscapedNames) {
    const std::string svg = matchCourseSvg(matchCourse(twoPlayerGoal()), "a <match>");
    EXPECT_EQ(svg.rfind("<svg", 0), 0U);
    EXPECT_NE(svg.find("<title>a &lt;match&gt;</title>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<title>&lt;B&gt;</title>"), std::string::npos) << svg;
    std::size_t lines = 0;
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) ++lines;
    EXPECT_EQ(lines, 2U);
    EXPECT_NE(svg.find("class=\"goal\""), std::string::npos);
}

TEST(MatchCourse, AMatchWithoutFramesHasNoCourse) {
    const MatchCourse course = matchCourse(replay::MatchTimeline{});
    EXPECT_TRUE(course.players.empty());
    EXPECT_TRUE(course.goals.empty());
}

}  // namespace
}  // namespace korvel::test
