// A match's course for the report: each player's rating over the match, from the stream's counts at each moment.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/replay/match_timeline.h"

namespace korvel::report {

struct CoursePoint {
    float seconds = 0;  // since the recording's first frame
    float rating = 0;   // the model's rating, 0..100, on the counts at that moment
};

struct CourseLine {
    std::string name;
    std::int32_t team = 0;  // 0 blue, 1 orange
    // Where the rating changed, and where the line stops: it holds each value until the next one's time.
    // Kept for every match until the pages are written, so a step is one point here, two on the chart.
    std::vector<CoursePoint> steps;
    bool atEnd = true;   // still in the match at its end; otherwise the line stops where the player left
    std::string leftAt;  // then the clock as they left ("2:11")

    // The points the chart draws: each change of value as the old value and the new one at its time.
    std::vector<CoursePoint> points() const;
};

struct CourseGoal {
    float seconds = 0;
    std::int32_t team = 0;                    // the team that scored
    std::array<std::int32_t, 2> score{0, 0};  // blue and orange just after it
    std::string scorer;                       // the player whose goals rose with it; empty when none did (an own goal)
    std::string clock;                        // the game's clock then ("3:00", "+0:05")
};

// The game's clock from `seconds` on: seconds left, or in overtime from there on the time played past 0:00.
struct CourseClock {
    float seconds = 0;
    std::int32_t secondsRemaining = 0;
    bool overtime = false;
};

struct MatchCourse {
    float duration = 0;               // seconds from the first frame to the last
    std::vector<CourseLine> players;  // one a player (a rejoin continues their line), in the game's order
    std::vector<CourseGoal> goals;
    std::vector<CourseClock> clock;  // as it changed; the chart's axis when it runs down
    bool clockRuns = false;          // it counted down at some point; otherwise (unlimited time) time counts up
};

// The model on each playing player's counts, with the other team's goals and shots from its players in
// the match at that moment (as the overlay takes them), at every frame where a count or a team changed;
// empty for a timeline without frames.
MatchCourse matchCourse(const replay::MatchTimeline& timeline);

// Lets go of the clock marks the chart's axis never shows (a course is kept for every match until its page
// is written): those off a 5-second count, overtime's after its first, all of them when the clock does not
// run. The pages drawn stay the same; `courseClockText` is then only good for the times already worked out.
void keepOnlyWhatIsDrawn(MatchCourse& course);

// The clock as the game showed it `seconds` into the recording: "4:12", "+1:05" in overtime; the time
// played ("12:30") when the clock does not run.
std::string courseClockText(const MatchCourse& course, float seconds);

// An inline SVG drawn for a phone's width: a line per player (shades and dashes apart within a team),
// 0/50/100 up, the match clock across, each goal a dashed mark labelled with the score after it;
// `title` is the accessible name (escaped here). Names are only in hover titles; the figure's legend
// names each line.
std::string matchCourseSvg(const MatchCourse& course, const std::string& title);

// The figure for a match page: the chart, a legend naming each line, the goals in order with their clock,
// score and scorer, and a caption.
std::string matchCourseFigure(const MatchCourse& course, const std::string& title);

}  // namespace korvel::report
