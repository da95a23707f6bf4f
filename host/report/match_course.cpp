// Walks the timeline's changes in frame order, rating every playing player again at each changed frame;
// the chart is laid out in a view box a phone shows at about its own size, so its text stays readable.
#include "host/report/match_course.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include "host/base/clock_text.h"
#include "host/base/team.h"
#include "host/replay/timeline_cursor.h"
#include "host/report/html_text.h"
#include "host/report/page_format.h"
#include "plugin/rating/rating_model.h"

namespace korvel::report {
namespace {

// Layout in view-box units; the page draws the box at most 560 px wide, so a unit is about a pixel on
// a phone and text of 11 stays readable.
constexpr double kWidth = 360;
constexpr double kLeft = 30;    // room for "100"
constexpr double kRight = 342;  // room for half a clock label
constexpr double kPlotHeight = 120;
constexpr double kLabelRow = 13;       // one row of goal labels
constexpr double kCharWidth = 7;       // a generous width of one character at font size 11
constexpr double kLabelGap = 6;        // between two labels on one row
constexpr double kFirstLabelRow = 12;  // baseline of the top row
constexpr std::array<int, 12> kTickSteps{10, 15, 30, 60, 120, 300, 600, 900, 1200, 1800, 3600, 7200};  // seconds
constexpr int kTickUnit = 5;  // every step is a multiple of it, so a clock mark off it is never a tick
static_assert(std::all_of(kTickSteps.begin(), kTickSteps.end(), [](int step) { return step % kTickUnit == 0; }));
constexpr double kGoalNameSeconds = 5;  // a player's goal this close to a team's goal is that goal

// Shades apart within a team, and apart from the player charts' colours so the page's picture tests
// can tell them apart; past four players a team's lines also take dashes.
constexpr std::array<std::array<const char*, 4>, 2> kTeamColors{
    {{"#6366f1", "#0891b2", "#1e3a8a", "#7c3aed"}, {"#f59e0b", "#dc2626", "#92400e", "#db2777"}}};
constexpr std::array<const char*, 3> kDashes{"", "6 3", "2 3"};

struct GoalCount {
    float seconds = 0;
    std::int32_t team = 0;
    std::string name;
};

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::vector<CourseClock> clockMarks(const replay::MatchTimeline& timeline, float start) {
    std::vector<CourseClock> marks;
    for (const replay::ClockChange& change : timeline.clockChanges) {
        if (change.frame >= timeline.frameTimes.size()) break;
        marks.push_back({timeline.frameTimes[change.frame] - start, change.secondsRemaining, change.overtime});
    }
    return marks;
}

bool clockRunsDown(const std::vector<CourseClock>& marks) {
    for (std::size_t i = 1; i < marks.size(); ++i)
        if (!marks[i].overtime && !marks[i - 1].overtime && marks[i].secondsRemaining < marks[i - 1].secondsRemaining)
            return true;
    return false;
}

// When the result was settled: the clock's 0:00, or the goal that ended overtime; the end without a running clock.
float decidedAt(const MatchCourse& course) {
    if (!course.clockRuns) return course.duration;
    const auto overtime =
        std::find_if(course.clock.begin(), course.clock.end(), [](const CourseClock& c) { return c.overtime; });
    if (overtime != course.clock.end())
        return !course.goals.empty() && course.goals.back().seconds >= overtime->seconds ? course.goals.back().seconds
                                                                                         : course.duration;
    for (const CourseClock& mark : course.clock)
        if (mark.secondsRemaining == 0) return mark.seconds;
    return course.duration;
}

// A player's line: the line of the same name on the same team whose player has left (a rejoin), else a new one.
int lineFor(MatchCourse& course, std::vector<std::size_t>& lineActor,
            const std::vector<replay::TimelinePlayerState>& states, std::size_t player) {
    const replay::TimelinePlayerState& state = states[player];
    for (std::size_t l = 0; l < course.players.size(); ++l) {
        if (course.players[l].name == state.name && course.players[l].team == state.team &&
            !replay::playing(states[lineActor[l]]))
            return static_cast<int>(l);
    }
    course.players.push_back({state.name, state.team, {}, true, {}});
    lineActor.push_back(player);
    return static_cast<int>(course.players.size() - 1);
}

// Each goal's scorer: the nearest rise of a player's goals on the scoring team, each rise used once.
void nameScorers(std::vector<CourseGoal>& goals, const std::vector<GoalCount>& scored) {
    std::vector<bool> used(scored.size(), false);
    for (CourseGoal& goal : goals) {
        std::size_t best = scored.size();
        for (std::size_t i = 0; i < scored.size(); ++i) {
            if (used[i] || scored[i].team != goal.team) continue;
            const float apart = std::fabs(scored[i].seconds - goal.seconds);
            if (apart <= kGoalNameSeconds &&
                (best == scored.size() || apart < std::fabs(scored[best].seconds - goal.seconds)))
                best = i;
        }
        if (best == scored.size()) continue;
        used[best] = true;
        goal.scorer = scored[best].name;
    }
}

std::string scoreText(const std::array<std::int32_t, 2>& score) {
    return std::to_string(score[0]) + "\u2013" + std::to_string(score[1]);
}

double textWidth(const std::string& text) {
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return kCharWidth * static_cast<double>(characters);
}

struct Label {
    double x = 0;  // the centre
    std::string text;
};

// Labels kept where they fit beside the one before, on one row: the clock's ticks.
std::vector<Label> spacedLabels(const std::vector<Label>& wanted) {
    std::vector<Label> kept;
    for (const Label& label : wanted) {
        if (label.x < kLeft - 1 || label.x > kRight + 1) continue;
        if (!kept.empty() &&
            label.x - kept.back().x < (textWidth(kept.back().text) + textWidth(label.text)) / 2 + kLabelGap)
            continue;
        kept.push_back(label);
    }
    return kept;
}

// Whether every label clears the one before it.
bool apart(const std::vector<Label>& labels) {
    for (std::size_t i = 1; i < labels.size(); ++i)
        if (labels[i].x - labels[i - 1].x < (textWidth(labels[i - 1].text) + textWidth(labels[i].text)) / 2 + kLabelGap)
            return false;
    return true;
}

// The clock at every `step` seconds: where the clock first shows it, then overtime's steps past 0:00; the
// time played where the clock does not run.
std::vector<Label> clockTicksEvery(const MatchCourse& course, const std::function<double(double)>& x, int step) {
    std::vector<Label> ticks;
    if (!course.clockRuns) {
        for (int at = 0; at <= course.duration; at += step) ticks.push_back({x(at), base::minutesSecondsText(at)});
        return ticks;
    }
    std::int32_t lastShown = -1;
    const CourseClock* overtimeStart = nullptr;
    for (const CourseClock& mark : course.clock) {
        if (mark.overtime) {
            if (overtimeStart == nullptr) overtimeStart = &mark;
            continue;
        }
        if (mark.secondsRemaining % step != 0 || mark.secondsRemaining == lastShown) continue;
        lastShown = mark.secondsRemaining;
        ticks.push_back({x(mark.seconds), base::minutesSecondsText(mark.secondsRemaining)});
    }
    if (overtimeStart != nullptr) {
        for (int at = step; overtimeStart->seconds + at <= course.duration; at += step)
            ticks.push_back({x(overtimeStart->seconds + at), "+" + base::minutesSecondsText(at)});
    }
    std::stable_sort(ticks.begin(), ticks.end(), [](const Label& a, const Label& b) { return a.x < b.x; });
    return ticks;
}

// The ticks of the smallest round step whose labels all fit: a minute for a 5:00 match, ten seconds
// for a short clip, ten minutes over an hour.
std::vector<Label> clockTicks(const MatchCourse& course, const std::function<double(double)>& x) {
    for (const int step : kTickSteps) {
        std::vector<Label> ticks = clockTicksEvery(course, x, step);
        if (apart(ticks)) return ticks;
    }
    return clockTicksEvery(course, x, kTickSteps.back());
}

// Each goal's label on the first row where it clears the label before it; returns the row of each.
std::vector<std::size_t> labelRows(std::vector<Label>& labels) {
    std::vector<double> rowEnds;  // right edge of the last label on each row
    std::vector<std::size_t> rows;
    for (Label& label : labels) {
        const double half = textWidth(label.text) / 2;
        label.x = std::clamp(label.x, kLeft + half, kWidth - 2 - half);
        std::size_t row = 0;
        while (row < rowEnds.size() && rowEnds[row] + kLabelGap > label.x - half) ++row;
        if (row == rowEnds.size()) rowEnds.push_back(0);
        rowEnds[row] = label.x + half;
        rows.push_back(row);
    }
    return rows;
}

struct LineStyle {
    const char* color;
    const char* dash;
};

// Each line's colour and dash: by its place among its team's lines.
std::vector<LineStyle> lineStyles(const MatchCourse& course) {
    std::array<std::size_t, 2> seen{0, 0};
    std::vector<LineStyle> styles;
    for (const CourseLine& line : course.players) {
        const auto team = static_cast<std::size_t>(line.team == 1 ? 1 : 0);
        const std::size_t place = seen[team]++;
        styles.push_back({kTeamColors[team][place % 4], kDashes[(place / 4) % kDashes.size()]});
    }
    return styles;
}

std::string dashAttribute(const char* dash) {
    return *dash == '\0' ? std::string() : std::string(" stroke-dasharray=\"") + dash + "\"";
}

}  // namespace

std::vector<CoursePoint> CourseLine::points() const {
    std::vector<CoursePoint> drawn;
    drawn.reserve(2 * steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0 && steps[i].rating != steps[i - 1].rating) drawn.push_back({steps[i].seconds, steps[i - 1].rating});
        drawn.push_back(steps[i]);
    }
    return drawn;
}

MatchCourse matchCourse(const replay::MatchTimeline& timeline) {
    MatchCourse course;
    if (timeline.frameTimes.empty()) return course;
    const float start = timeline.frameTimes.front();
    course.duration = std::max(0.0F, timeline.frameTimes.back() - start);
    course.clock = clockMarks(timeline, start);
    course.clockRuns = clockRunsDown(course.clock);

    std::vector<replay::TimelinePlayerState> states(timeline.players.size());
    std::vector<int> lineOf(timeline.players.size(), -1);
    std::vector<bool> wasPlaying(timeline.players.size(), false);  // had a line at the frame before
    std::vector<std::size_t> lineActor;                            // the player whose counts each line follows now
    std::vector<GoalCount> scored;                                 // each rise of a player's goals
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
            const std::int32_t goalsBefore = states[player].goals;
            nextPlayer = replay::applyPlayerChanges(timeline, nextPlayer, states[player]);
            if (states[player].goals > goalsBefore && replay::playing(states[player]))
                scored.push_back({seconds, states[player].team, states[player].name});
        }
        for (; nextScore < timeline.scoreChanges.size() && timeline.scoreChanges[nextScore].frame == frame;
             ++nextScore) {
            const replay::TeamScoreChange& change = timeline.scoreChanges[nextScore];
            if (!base::onPlayingTeam(change.team)) continue;
            const bool goal = change.score > score[static_cast<std::size_t>(change.team)];
            score[static_cast<std::size_t>(change.team)] = change.score;
            if (goal) course.goals.push_back({seconds, change.team, score, {}, courseClockText(course, seconds)});
        }
        // The other team's totals, as the overlay takes them: the players in the match now.
        std::array<float, 2> goals{0, 0}, shots{0, 0};
        for (const auto& state : states) {
            if (!replay::playing(state)) continue;
            goals[static_cast<std::size_t>(state.team)] += static_cast<float>(state.goals);
            shots[static_cast<std::size_t>(state.team)] += static_cast<float>(state.shots);
        }
        for (std::size_t i = 0; i < states.size(); ++i) {
            const auto& state = states[i];
            if (!replay::playing(state)) {
                // A player who left: their line runs to this moment and stops there (unless they come back).
                if (wasPlaying[i] && lineActor[static_cast<std::size_t>(lineOf[i])] == i) {
                    CourseLine& left = course.players[static_cast<std::size_t>(lineOf[i])];
                    if (left.steps.back().seconds < seconds) left.steps.push_back({seconds, left.steps.back().rating});
                }
                wasPlaying[i] = false;
                continue;
            }
            if (state.name.empty()) continue;  // named within a frame or two; a line is known by its name
            wasPlaying[i] = true;
            if (lineOf[i] < 0) lineOf[i] = lineFor(course, lineActor, states, i);
            const auto index = static_cast<std::size_t>(lineOf[i]);
            lineActor[index] = i;
            CourseLine& line = course.players[index];
            line.name = state.name;
            line.team = state.team;
            const auto other = static_cast<std::size_t>(1 - state.team);
            const RatingResult result = computeRating(
                {static_cast<float>(state.goals), static_cast<float>(state.assists), static_cast<float>(state.saves),
                 static_cast<float>(state.shots), goals[other], shots[other]});
            // Steps, not slopes: the rating holds until the frame where a count changes it.
            if (line.steps.empty() || line.steps.back().rating != result.rating)
                line.steps.push_back({seconds, result.rating});
        }
    }
    // Those still in the match run on to the end at their last value; those who went once it was decided
    // (bots go as it ends) did not leave it.
    const float decided = decidedAt(course);
    for (std::size_t l = 0; l < course.players.size(); ++l) {
        CourseLine& line = course.players[l];
        const bool stayed = replay::playing(states[lineActor[l]]);
        if (stayed && !line.steps.empty()) line.steps.push_back({course.duration, line.steps.back().rating});
        line.atEnd = stayed || line.steps.empty() || line.steps.back().seconds >= decided;
        if (!line.atEnd) line.leftAt = courseClockText(course, line.steps.back().seconds);
    }
    nameScorers(course.goals, scored);
    return course;
}

void keepOnlyWhatIsDrawn(MatchCourse& course) {
    std::vector<CourseClock> kept;
    bool overtimeSeen = false;
    for (const CourseClock& mark : course.clock) {
        if (!course.clockRuns) break;
        if (mark.overtime ? !overtimeSeen : mark.secondsRemaining % kTickUnit == 0) kept.push_back(mark);
        overtimeSeen = overtimeSeen || mark.overtime;
    }
    course.clock = std::move(kept);
}

std::string courseClockText(const MatchCourse& course, float seconds) {
    if (!course.clockRuns) return base::minutesSecondsText(seconds);
    const CourseClock* current = nullptr;
    const CourseClock* overtimeStart = nullptr;
    for (const CourseClock& mark : course.clock) {
        if (mark.seconds > seconds) break;
        if (mark.overtime && (current == nullptr || !current->overtime)) overtimeStart = &mark;
        current = &mark;
    }
    if (current == nullptr)
        return base::minutesSecondsText(course.clock.empty() ? 0 : course.clock.front().secondsRemaining);
    if (current->overtime && overtimeStart != nullptr) {
        std::string text(1, '+');
        text += base::minutesSecondsText(seconds - overtimeStart->seconds);
        return text;
    }
    return base::minutesSecondsText(current->secondsRemaining);
}

std::string matchCourseSvg(const MatchCourse& course, const std::string& title) {
    const double span = course.duration > 0 ? course.duration : 1;
    const auto x = [&](double seconds) { return kLeft + seconds / span * (kRight - kLeft); };
    std::vector<Label> goalLabels;
    for (const CourseGoal& goal : course.goals) goalLabels.push_back({x(goal.seconds), scoreText(goal.score)});
    const std::vector<std::size_t> rows = labelRows(goalLabels);
    const std::size_t rowCount = rows.empty() ? 0 : *std::max_element(rows.begin(), rows.end()) + 1;
    const double top = kFirstLabelRow + kLabelRow * static_cast<double>(rowCount);
    const double bottom = top + kPlotHeight;
    const double height = bottom + 40;
    const auto y = [&](double rating) { return top + (100 - rating) / 100 * kPlotHeight; };

    std::string svg = "<svg class=\"course\" viewBox=\"0 0 " + number(kWidth) + " " + number(height) +
                      "\" font-size=\"11\" role=\"img\"><title>" + htmlText(title) + "</title>";
    for (const int tick : {0, 50, 100}) {
        svg += "<line class=\"grid\" x1=\"" + number(kLeft) + "\" x2=\"" + number(kRight) + "\" y1=\"" +
               number(y(tick)) + "\" y2=\"" + number(y(tick)) +
               "\" stroke=\"#e5e7eb\"/><text class=\"rating-tick\" x=\"" + number(kLeft - 4) + "\" y=\"" +
               number(y(tick) + 4) + "\" text-anchor=\"end\" fill=\"#4b5563\">" + std::to_string(tick) + "</text>";
    }
    for (const Label& tick : spacedLabels(clockTicks(course, x))) {
        svg += "<line x1=\"" + number(tick.x) + "\" x2=\"" + number(tick.x) + "\" y1=\"" + number(bottom) + "\" y2=\"" +
               number(bottom + 4) + "\" stroke=\"#6b7280\"/><text class=\"clock-tick\" x=\"" + number(tick.x) +
               "\" y=\"" + number(bottom + 18) + "\" text-anchor=\"middle\" fill=\"#4b5563\">" + htmlText(tick.text) +
               "</text>";
    }
    svg += "<text class=\"axis\" x=\"" + number((kLeft + kRight) / 2) + "\" y=\"" + number(bottom + 34) +
           "\" text-anchor=\"middle\" fill=\"#111827\">" + (course.clockRuns ? "match clock" : "time played") +
           "</text>";
    for (std::size_t g = 0; g < course.goals.size(); ++g) {
        const CourseGoal& goal = course.goals[g];
        const char* color = kTeamColors[static_cast<std::size_t>(goal.team == 1 ? 1 : 0)][0];
        const double labelY = kFirstLabelRow + kLabelRow * static_cast<double>(rows[g]);
        svg += "<line class=\"goal\" x1=\"" + number(x(goal.seconds)) + "\" x2=\"" + number(x(goal.seconds)) +
               "\" y1=\"" + number(labelY + 3) + "\" y2=\"" + number(bottom) + "\" stroke=\"" + color +
               "\" stroke-dasharray=\"3 3\"/><text class=\"goal-label\" x=\"" + number(goalLabels[g].x) + "\" y=\"" +
               number(labelY) + "\" text-anchor=\"middle\" font-weight=\"600\" fill=\"" + color + "\">" +
               htmlText(goalLabels[g].text) + "<title>" + htmlText(goal.clock) + " " + htmlText(goalLabels[g].text) +
               (goal.scorer.empty() ? "" : " " + htmlText(goal.scorer)) + "</title></text>";
    }
    const std::vector<LineStyle> styles = lineStyles(course);
    for (std::size_t l = 0; l < course.players.size(); ++l) {
        const CourseLine& line = course.players[l];
        svg += "<polyline class=\"player-line\" fill=\"none\" stroke-width=\"1.5\" stroke=\"" +
               std::string(styles[l].color) + "\"" + dashAttribute(styles[l].dash) + " points=\"";
        for (const CoursePoint& point : line.points())
            svg += number(x(point.seconds)) + "," + number(y(point.rating)) + " ";
        svg += "\"><title>" + htmlText(line.name) + "</title></polyline>";
    }
    svg += "</svg>";
    return svg;
}

std::string matchCourseFigure(const MatchCourse& course, const std::string& title) {
    std::string figure = "<figure class=\"course\">" + matchCourseSvg(course, title);
    const std::vector<LineStyle> styles = lineStyles(course);
    for (int team = 0; team < 2; ++team) {
        figure += std::string("<ul class=\"course-legend\"><li class=\"team-name ") +
                  (team == 0 ? "blue\">Blue" : "orange\">Orange") + "</li>";
        for (std::size_t l = 0; l < course.players.size(); ++l) {
            const CourseLine& line = course.players[l];
            if (line.team != team || line.steps.empty()) continue;
            figure += std::string("<li class=\"team") + std::to_string(team) +
                      "\"><svg class=\"swatch\" viewBox=\"0 0 24 8\" width=\"24\" height=\"8\" aria-hidden=\"true\">"
                      "<line x1=\"0\" x2=\"24\" y1=\"4\" y2=\"4\" stroke-width=\"3\" stroke=\"" +
                      styles[l].color + "\"" + dashAttribute(styles[l].dash) + "/></svg> <bdi>" + htmlText(line.name) +
                      "</bdi> <span class=\"muted\">";
            const std::string value = fixed2(line.steps.back().rating);
            figure += line.atEnd ? value : value + ", left at " + htmlText(line.leftAt);
            figure += "</span></li>";
        }
        figure += "</ul>";
    }
    if (!course.goals.empty()) {
        figure += "<ol class=\"goal-list\">";
        for (const CourseGoal& goal : course.goals) {
            figure += "<li><span class=\"clock\">" + htmlText(goal.clock) + "</span> <span class=\"" +
                      std::string(base::teamName(goal.team)) + "\">" + htmlText(scoreText(goal.score)) + "</span> " +
                      (goal.scorer.empty() ? std::string("<span class=\"muted\">no scorer counted</span>")
                                           : "<bdi>" + htmlText(goal.scorer) + "</bdi>") +
                      "</li>";
        }
        figure += "</ol>";
    }
    figure += "<figcaption class=\"muted\">Each player's rating as the overlay showed it at each moment, along the " +
              std::string(course.clockRuns ? "match clock" : "time played") +
              "; a dashed line marks each goal, labelled with the score after it.</figcaption></figure>";
    return figure;
}

}  // namespace korvel::report
