// Walks the timeline's changes in frame order, rating every team player again at each changed frame.
#include "host/report/match_course.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "host/base/team.h"
#include "host/report/html_text.h"
#include "plugin/rating/rating_model.h"

namespace korvel::report {
namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 140;
constexpr int kMargin = 6;
// Apart from the player charts' colours, so the page's picture tests can tell them apart.
constexpr std::array<const char*, 2> kTeamColors{"#6366f1", "#f59e0b"};

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

MatchCourse matchCourse(const replay::MatchTimeline& timeline) {
    MatchCourse course;
    if (timeline.frameTimes.empty()) return course;
    const float start = timeline.frameTimes.front();
    course.duration = std::max(0.0F, timeline.frameTimes.back() - start);

    std::vector<replay::TimelinePlayerState> states(timeline.players.size());
    std::vector<int> lineOf(timeline.players.size(), -1);
    std::array<std::int32_t, 2> score{0, 0};
    std::size_t nextPlayer = 0;
    std::size_t nextScore = 0;
    while (nextPlayer < timeline.playerChanges.size() || nextScore < timeline.scoreChanges.size()) {
        const std::uint32_t frame =
            std::min(nextPlayer < timeline.playerChanges.size() ? timeline.playerChanges[nextPlayer].frame : UINT32_MAX,
                     nextScore < timeline.scoreChanges.size() ? timeline.scoreChanges[nextScore].frame : UINT32_MAX);
        if (frame >= timeline.frameTimes.size()) break;
        const float seconds = timeline.frameTimes[frame] - start;
        while (nextPlayer < timeline.playerChanges.size() && timeline.playerChanges[nextPlayer].frame == frame) {
            const std::uint32_t player = timeline.playerChanges[nextPlayer].player;
            if (player >= states.size()) {  // the decoder never makes one
                ++nextPlayer;
                continue;
            }
            nextPlayer = replay::applyPlayerChanges(timeline, nextPlayer, states[player]);
        }
        for (; nextScore < timeline.scoreChanges.size() && timeline.scoreChanges[nextScore].frame == frame;
             ++nextScore) {
            const replay::TeamScoreChange& change = timeline.scoreChanges[nextScore];
            if (change.score > score[static_cast<std::size_t>(change.team)])
                course.goals.push_back({seconds, change.team});
            score[static_cast<std::size_t>(change.team)] = change.score;
        }
        // The other team's totals, as the overlay takes them: every player who was on that team.
        std::array<float, 2> goals{0, 0}, shots{0, 0};
        for (const auto& state : states) {
            if (!base::onPlayingTeam(state.team)) continue;
            goals[static_cast<std::size_t>(state.team)] += static_cast<float>(state.goals);
            shots[static_cast<std::size_t>(state.team)] += static_cast<float>(state.shots);
        }
        for (std::size_t i = 0; i < states.size(); ++i) {
            const auto& state = states[i];
            if (!base::onPlayingTeam(state.team)) continue;
            if (lineOf[i] < 0) {
                lineOf[i] = static_cast<int>(course.players.size());
                course.players.push_back({state.name, state.team, {}});
            }
            CourseLine& line = course.players[static_cast<std::size_t>(lineOf[i])];
            line.name = state.name;
            line.team = state.team;
            const auto other = static_cast<std::size_t>(1 - state.team);
            const RatingResult result = computeRating(
                {static_cast<float>(state.goals), static_cast<float>(state.assists), static_cast<float>(state.saves),
                 static_cast<float>(state.shots), goals[other], shots[other]});
            // Steps, not slopes: the rating holds until the frame where a count changes it.
            if (line.points.empty()) {
                line.points.push_back({seconds, result.rating});
            } else if (line.points.back().rating != result.rating) {
                line.points.push_back({seconds, line.points.back().rating});
                line.points.push_back({seconds, result.rating});
            }
        }
    }
    // Each line runs on to the end at its last value.
    for (CourseLine& line : course.players) {
        if (!line.points.empty()) line.points.push_back({course.duration, line.points.back().rating});
    }
    return course;
}

std::string matchCourseSvg(const MatchCourse& course, const std::string& title) {
    const double span = course.duration > 0 ? course.duration : 1;
    const auto x = [&](double seconds) { return kMargin + seconds / span * (kWidth - 2 * kMargin); };
    const auto y = [&](double rating) { return kMargin + (100 - rating) / 100 * (kHeight - 2 * kMargin); };
    std::string svg = "<svg class=\"course\" viewBox=\"0 0 " + std::to_string(kWidth) + " " + std::to_string(kHeight) +
                      "\" role=\"img\"><title>" + htmlText(title) + "</title>";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) +
           "\" fill=\"none\" stroke=\"#d1d5db\"/>";
    for (const CourseGoal& goal : course.goals) {
        svg += "<line class=\"goal\" x1=\"" + number(x(goal.seconds)) + "\" x2=\"" + number(x(goal.seconds)) +
               "\" y1=\"0\" y2=\"" + std::to_string(kHeight) + "\" stroke=\"" +
               kTeamColors[static_cast<std::size_t>(goal.team)] + "\" stroke-dasharray=\"3 3\"/>";
    }
    for (const CourseLine& line : course.players) {
        svg += "<polyline fill=\"none\" stroke-width=\"1.5\" stroke=\"" +
               std::string(kTeamColors[static_cast<std::size_t>(line.team)]) + "\" points=\"";
        for (const CoursePoint& point : line.points)
            svg += number(x(point.seconds)) + "," + number(y(point.rating)) + " ";
        svg += "\"><title>" + htmlText(line.name) + "</title></polyline>";
    }
    svg += "</svg>";
    return svg;
}

}  // namespace korvel::report
