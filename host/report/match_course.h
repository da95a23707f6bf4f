// A match's course for the report: each player's rating over the match, from the stream's counts at each moment.
#pragma once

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
    std::vector<CoursePoint> points;
};

struct CourseGoal {
    float seconds = 0;
    std::int32_t team = 0;  // the team that scored
};

struct MatchCourse {
    float duration = 0;               // seconds from the first frame to the last
    std::vector<CourseLine> players;  // players who were on a team, in the game's order
    std::vector<CourseGoal> goals;
};

// The rating model on each team player's counts, with the other team's goals and shots, at every
// frame where a count or a team changed; empty for a timeline without frames.
MatchCourse matchCourse(const replay::MatchTimeline& timeline);

// A small inline SVG: a line per player (blue team indigo, orange team amber), goals as marks,
// 0..100 up, the match's time across; `title` is the accessible name (escaped here).
std::string matchCourseSvg(const MatchCourse& course, const std::string& title);

}  // namespace korvel::report
