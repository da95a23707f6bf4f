// A match's course: ratings at each changed frame from the counts of that moment, goals marked, names escaped.
#include <gtest/gtest.h>

#include "host/report/match_course.h"
#include "host/report/match_report.h"
#include "host/report/report_page.h"
#include "plugin/rating/rating_model.h"
#include "tests/report/report_lines.h"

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
    EXPECT_EQ(a.steps.size(), 3U);  // kept: the start, the change at 2 s, the end
    const std::vector<CoursePoint> drawn = a.points();
    ASSERT_EQ(drawn.size(), 4U);  // start, the step at 2 s (old then new value), the end
    EXPECT_FLOAT_EQ(drawn[0].rating, aBefore);
    EXPECT_FLOAT_EQ(drawn[1].seconds, 2.0F);
    EXPECT_FLOAT_EQ(drawn[1].rating, aBefore);
    EXPECT_FLOAT_EQ(drawn[2].seconds, 2.0F);
    EXPECT_FLOAT_EQ(drawn[2].rating, aAfter);
    EXPECT_FLOAT_EQ(drawn[3].seconds, 4.0F);
    EXPECT_FLOAT_EQ(drawn[3].rating, aAfter);
    EXPECT_FLOAT_EQ(course.players[1].points().back().rating, bAfter);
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

// The texts of one class in the chart, in order, with their x.
std::vector<std::pair<double, std::string>> texts(const std::string& svg, const std::string& cls) {
    std::vector<std::pair<double, std::string>> found;
    const std::string marker = "<text class=\"" + cls + "\" x=\"";
    for (std::size_t at = svg.find(marker); at != std::string::npos; at = svg.find(marker, at + 1)) {
        const double x = std::stod(svg.substr(at + marker.size()));
        const std::size_t open = svg.find('>', at) + 1;
        found.emplace_back(x, svg.substr(open, svg.find('<', open) - open));
    }
    return found;
}

// A clock that runs down a minute a minute to 0:00 at 300 s, then overtime from 330 s to 340 s.
replay::MatchTimeline clockedMatch() {
    replay::MatchTimeline timeline = twoPlayerGoal();
    timeline.frameTimes = {0, 60, 120, 180, 240, 300, 330, 340};
    timeline.clockChanges = {{0, 300, false}, {1, 240, false}, {2, 180, false}, {3, 120, false},
                             {4, 60, false},  {5, 0, false},   {6, 0, true}};
    return timeline;
}

TEST(MatchCourse, TheClockAsTheGameShowsItIsTheAxisAndEachGoalsTime) {
    const MatchCourse course = matchCourse(clockedMatch());
    EXPECT_TRUE(course.clockRuns);
    const struct {
        float seconds;
        const char* shown;
    } clocks[] = {{0, "5:00"}, {90, "4:00"}, {300, "0:00"}, {335, "+0:05"}};
    for (const auto& c : clocks) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(courseClockText(course, c.seconds), c.shown);
    }
    const std::string svg = matchCourseSvg(course, "m");
    std::vector<std::string> ticks;
    for (const auto& [x, text] : texts(svg, "clock-tick")) ticks.push_back(text);
    EXPECT_EQ(ticks, (std::vector<std::string>{"5:00", "4:00", "3:00", "2:00", "1:00", "0:00"}));
    EXPECT_EQ(texts(svg, "axis").at(0).second, "match clock");
    EXPECT_EQ(texts(svg, "rating-tick").size(), 3U);
    // The goal at 120 s, when the clock showed 3:00, is labelled with the score after it and named below.
    EXPECT_EQ(texts(svg, "goal-label").at(0).second, "1\u20130");
    const std::string figure = matchCourseFigure(course, "m");
    EXPECT_EQ(occurrences(figure,
                          "<li><span class=\"clock\">3:00</span> <span class=\"blue\">1\u20130</span> "
                          "<bdi>A</bdi></li>"),
              1U);
}

// A match's course as the report keeps it until its page is written draws what the whole course draws.
TEST(MatchCourse, KeptForThePageItDrawsTheSame) {
    replay::MatchTimeline everySecond = clockedMatch();  // the clock marked each second, 5:00 to 0:00, then overtime
    everySecond.frameTimes.clear();
    everySecond.clockChanges.clear();
    for (std::uint32_t second = 0; second <= 340; ++second) {
        everySecond.frameTimes.push_back(static_cast<float>(second));
        if (second <= 300) everySecond.clockChanges.push_back({second, static_cast<std::int32_t>(300 - second), false});
        if (second >= 330) everySecond.clockChanges.push_back({second, 0, true});
    }
    replay::MatchTimeline unlimited = twoPlayerGoal();
    unlimited.frameTimes = {0, 1, 2, 3600};
    unlimited.clockChanges = {{0, 599940, false}};  // the clock stays put
    const struct {
        const char* name;
        replay::MatchTimeline timeline;
        std::size_t marksKept;
    } cases[] = {{"every second", everySecond, 62}, {"unlimited", unlimited, 0}, {"each minute", clockedMatch(), 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MatchCourse whole = matchCourse(c.timeline);
        MatchCourse kept = whole;
        keepOnlyWhatIsDrawn(kept);
        EXPECT_EQ(kept.clock.size(), c.marksKept);
        EXPECT_EQ(matchCourseFigure(kept, "m"), matchCourseFigure(whole, "m"));
    }
}

TEST(MatchCourse, WithoutARunningClockTimeCountsUpAndTicksKeepApart) {
    replay::MatchTimeline timeline = twoPlayerGoal();
    timeline.frameTimes = {0, 1, 2, 3600};  // an hour of unlimited time: the clock stays put
    timeline.clockChanges = {{0, 599940, false}};
    const MatchCourse course = matchCourse(timeline);
    EXPECT_FALSE(course.clockRuns);
    EXPECT_EQ(courseClockText(course, 754), "12:34");
    const std::string svg = matchCourseSvg(course, "m");
    EXPECT_EQ(texts(svg, "axis").at(0).second, "time played");
    // Sixty-one minutes on 312 units (5.2 a minute) and labels up to "60:00", 35 wide: every ten minutes.
    std::vector<std::string> ticks;
    for (const auto& [x, text] : texts(svg, "clock-tick")) ticks.push_back(text);
    EXPECT_EQ(ticks, (std::vector<std::string>{"0:00", "10:00", "20:00", "30:00", "40:00", "50:00", "60:00"}));
}

TEST(MatchCourse, ALeaverStopsWhereTheyLeftARejoinKeepsTheirLineAndTheLegendNamesEach) {
    replay::MatchTimeline timeline;
    timeline.frameTimes = {0, 60, 120, 180, 240, 300, 310};
    timeline.clockChanges = {{0, 300, false}, {1, 240, false}, {2, 180, false},
                             {3, 120, false}, {4, 60, false},  {5, 0, false}};
    timeline.players.resize(5);
    replay::PlayerChangeRecorder changes(timeline);
    replay::TimelinePlayerState gone = player("\u202EB", 1, 1, 1);
    changes.record(0, 0, player("A", 0, 0, 0));
    changes.record(0, 1, player("\u202EB", 1, 0, 0));
    changes.record(0, 2, player("Cy", 1, 0, 0));
    changes.record(0, 4, player("Bot", 1, 0, 0));
    changes.record(1, 1, player("\u202EB", 1, 1, 1));  // B scores, then leaves and comes back as a new actor
    gone.present = false;
    changes.record(2, 1, gone);
    changes.record(3, 3, player("\u202EB", 1, 1, 1));
    replay::TimelinePlayerState left = player("Cy", 1, 0, 0);
    left.present = false;
    changes.record(4, 2, left);  // at 1:00 on the clock
    replay::TimelinePlayerState afterTheEnd = player("Bot", 1, 0, 0);
    afterTheEnd.present = false;
    changes.record(6, 4, afterTheEnd);  // bots go once the match is over
    timeline.scoreChanges = {{1, 1, 1}};

    const MatchCourse course = matchCourse(timeline);
    ASSERT_EQ(course.players.size(), 4U);  // A, B once, Cy, Bot
    // While B is away, A faces no goal: the overlay totals only the players in the match.
    const float facingNone = computeRating({0, 0, 0, 0, 0, 0}).rating;
    const float facingOne = computeRating({0, 0, 0, 0, 1, 1}).rating;
    const std::vector<CoursePoint> a = course.players[0].points();
    const auto ratingAt = [&](float seconds) {
        float rating = a.front().rating;
        for (const CoursePoint& p : a)
            if (p.seconds <= seconds) rating = p.rating;
        return rating;
    };
    EXPECT_FLOAT_EQ(ratingAt(90), facingOne);
    EXPECT_FLOAT_EQ(ratingAt(150), facingNone);
    EXPECT_FLOAT_EQ(ratingAt(200), facingOne);

    const std::string figure = matchCourseFigure(course, "m");
    EXPECT_EQ(occurrences(figure, "<bdi>\uFFFDB</bdi>"), 2U);  // the legend once, the goal list once
    EXPECT_EQ(figure.find("\u202E"), std::string::npos);
    EXPECT_EQ(occurrences(figure, "<bdi>Cy</bdi> <span class=\"muted\">"), 1U);
    EXPECT_EQ(occurrences(figure, "left at 1:00</span>"), 1U);
    EXPECT_EQ(occurrences(figure, "left at"), 1U);  // not the bot that went after 0:00
}

TEST(MatchCourse, TheMatchPagesLegendSaysWhoLeftAsItsTableDoes) {
    // The course has both in to the end; the table's rows, as the overlay drew them, have B leaving at 2:11.
    MatchRecord record = match("m.replay", 1, 0, {rated("A", 0, 44.77F), rated("<B>", 1, 33.6F)});
    record.players[1].atEnd = false;
    record.players[1].leftAt = "2:11";
    record.course = matchCourse(twoPlayerGoal());
    ASSERT_TRUE(record.course.players[1].atEnd);
    const std::string page = matchPage(buildMatchReport({record}, {}, {}), 0);
    EXPECT_EQ(occurrences(page, "<bdi>&lt;B&gt;</bdi> <span class=\"muted\">33.60, left at 2:11</span>"), 1U);
    EXPECT_EQ(occurrences(page, "<bdi>A</bdi> <span class=\"muted\">44.77</span>"), 1U);
}

TEST(MatchCourse, AMatchWithoutFramesHasNoCourse) {
    const MatchCourse course = matchCourse(replay::MatchTimeline{});
    EXPECT_TRUE(course.players.empty());
    EXPECT_TRUE(course.goals.empty());
}

}  // namespace
}  // namespace korvel::test
