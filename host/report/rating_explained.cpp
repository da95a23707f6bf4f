// Every figure in these words comes from the model's own computeRating or from the report's lines, so
// the words stay true of the model the overlay runs and of the matches the user gave.
#include "host/report/rating_explained.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "host/base/counted.h"
#include "host/base/team.h"
#include "host/report/html_text.h"
#include "host/report/page_format.h"
#include "plugin/rating/rating_model.h"

namespace korvel::report {
namespace {

constexpr int kMostCountsTried = 50;  // far past any real match, for "how many goals take a half past 50"

// The arguments are passed to computeRating in this order: goals, assists, saves, shots, goals
// against, shots against.
RatingResult rate(float goals, float assists, float saves, float shots, float goalsAgainst, float shotsAgainst) {
    return computeRating({goals, assists, saves, shots, goalsAgainst, shotsAgainst});
}

std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The model's figures behind the words, worked out once per page.
struct ModelFacts {
    RatingResult kickOff, firstGoal, firstConceded;
    double shotsPerGoal = 0, goalsPerAssist = 0, savesPerConceded = 0;
    int goalsToHalf = 0;     // goals (each with its shot) that take the offense half to 50 or more; 0 when none do
    int concededToHalf = 0;  // goals against (each with its shot) that take the defense half under 50
};

ModelFacts modelFacts() {
    ModelFacts facts;
    // All-zero counts give the rating every player has at kick-off. The facts below are measured
    // as changes from it.
    facts.kickOff = rate(0, 0, 0, 0, 0, 0);
    facts.firstGoal = rate(1, 0, 0, 1, 0, 0);
    facts.firstConceded = rate(0, 0, 0, 0, 1, 1);
    // Each weight is the change that a single count, alone, makes from the kick-off counts. The
    // ratios below therefore describe one first goal, shot, assist, save or goal against.
    const double goal = rate(1, 0, 0, 0, 0, 0).offense - facts.kickOff.offense;
    const double shot = rate(0, 0, 0, 1, 0, 0).offense - facts.kickOff.offense;
    const double assist = rate(0, 1, 0, 0, 0, 0).offense - facts.kickOff.offense;
    const double save = rate(0, 0, 1, 0, 0, 0).defense - facts.kickOff.defense;
    const double conceded = facts.kickOff.defense - rate(0, 0, 0, 0, 1, 0).defense;
    // If a goal adds 6 to offense and a shot adds 2, then shotsPerGoal is 3. halvesList rounds
    // this ratio to a whole number, and the other two ratios to one decimal.
    facts.shotsPerGoal = goal / shot;
    facts.goalsPerAssist = assist / goal;
    facts.savesPerConceded = conceded / save;
    // The loop stops at the first n where n goals, each with its shot, bring the offense half to
    // 50. If none up to kMostCountsTried do, goalsToHalf stays 0.
    for (int n = 1; n <= kMostCountsTried && facts.goalsToHalf == 0; ++n) {
        const auto count = static_cast<float>(n);
        if (rate(count, 0, 0, count, 0, 0).offenseRating >= 50) facts.goalsToHalf = n;
    }
    // This loop mirrors the one above for the defense half, looking for the first count that takes
    // it under 50.
    for (int n = 1; n <= kMostCountsTried && facts.concededToHalf == 0; ++n) {
        const auto count = static_cast<float>(n);
        if (rate(0, 0, 0, 0, count, count).defenseRating < 50) facts.concededToHalf = n;
    }
    return facts;
}

void halvesList(const ModelFacts& facts, base::TextSink& page) {
    page +=
        "<ul class=\"halves\"><li id=\"offense-half\"><strong>The offense half</strong> rises with the "
        "player's own goals, assists and shots, and nothing lowers it. It starts at " +
        fixed2(facts.kickOff.offenseRating) + "; a goal weighs as much as about " +
        std::to_string(std::lround(facts.shotsPerGoal)) + " shots, an assist about " +
        oneDecimal(facts.goalsPerAssist) + " goals";
    // The "past 50" clause is written only when modelFacts found such a count.
    if (facts.goalsToHalf > 0)
        page += ", and " + base::counted(static_cast<std::size_t>(facts.goalsToHalf), "goal") +
                " with their shots take it past 50";
    page += ".</li><li id=\"defense-half\"><strong>The defense half</strong> starts at " +
            fixed2(facts.kickOff.defenseRating) +
            " and falls with every goal and every shot of the other team, whoever was in goal; only the player's "
            "own saves raise it, and one goal against takes away about as much as " +
            oneDecimal(facts.savesPerConceded) + " saves give";
    if (facts.concededToHalf > 0)
        page += ". " + base::counted(static_cast<std::size_t>(facts.concededToHalf), "goal") +
                " against, with their shots, take it under 50";
    page += ".</li></ul>";
}

// The line with the most goals among those that ended below the kick-off rating, the lowest of them on a
// tie; of those still in at the end, whose other team's totals are the end's.
struct Example {
    std::size_t match = 0;
    const PlayerLine* line = nullptr;
};

Example scoredAndStillLow(const MatchReport& report, float kickOff) {
    Example best;
    for (std::size_t m = 0; m < report.matches.size(); ++m) {
        for (const PlayerLine& line : report.matches[m].players) {
            // A candidate is a rated line, still in at the end, with at least one goal, whose
            // rating is below kick-off.
            if (!line.rated || !line.atEnd || line.goals < 1 || line.ratingValue >= kickOff) continue;
            // More goals wins; on equal goals the lower rating wins, so between 2 goals at 45 and
            // 2 goals at 47 the one at 45 is picked.
            const bool better = best.line == nullptr || line.goals > best.line->goals ||
                                (line.goals == best.line->goals && line.ratingValue < best.line->ratingValue);
            // The stored pointer points into report.matches, so it stays valid only while that
            // report lives.
            if (better) best = {m, &line};
        }
    }
    return best;
}

void examplePart(const MatchReport& report, const ModelFacts& facts, base::TextSink& page) {
    const Example example = scoredAndStillLow(report, facts.kickOff.rating);
    // When no line qualifies, the example paragraph is left out entirely.
    if (example.line == nullptr) return;
    const MatchRecord& match = report.matches[example.match];
    const PlayerLine& line = *example.line;
    // The counts quoted are the other team's totals at the end, the same totals the line's defense
    // half was worked from.
    const AgainstTotals against = againstTotals(match, line.team);
    page += "<p id=\"rating-example\">In these matches: <a href=\"" + matchPagePath(example.match) + "\">" +
            nameHtml(line.name) + " scored " + base::counted(static_cast<std::size_t>(line.goals), "goal") + " on " +
            htmlText(shownDate(match.date)) + " at " + htmlText(arenaText(match)) + "</a> and ended at " +
            htmlText(line.rating) + ", below the " + fixed2(facts.kickOff.rating) + " of kick-off: offense half " +
            fixed2(line.offenseRating) + ", defense half " + fixed2(line.defenseRating) + ", as " +
            std::string(base::teamName(1 - line.team)) + " had " +
            base::counted(static_cast<std::size_t>(against.goals), "goal") + " and " +
            base::counted(static_cast<std::size_t>(against.shots), "shot") + ".</p>";
}

void teamSizePart(const MatchReport& report, base::TextSink& page) {
    // The map is ordered by team size, so the sentence lists sizes smallest first. Each entry
    // holds the sum of ratings and the count of rated lines.
    std::map<std::int32_t, std::pair<double, std::size_t>> bySize;
    for (const MatchRecord& match : report.matches) {
        // Matches with an unknown team size do not count toward any mean.
        if (!match.teamSize) continue;
        for (const PlayerLine& line : match.players) {
            if (!line.rated) continue;
            // An entry is created only when a rated line is found, so a size with no rated lines
            // never appears.
            auto& [sum, count] = bySize[*match.teamSize];
            sum += line.ratingValue;
            ++count;
        }
    }
    if (bySize.empty()) return;
    std::string means;
    std::size_t written = 0;
    for (const auto& [size, total] : bySize) {
        ++written;
        // Separators go between entries, with " and " before the last one: sizes 1, 2 and 3 read
        // "1v1 …, 2v2 … and 3v3 …".
        if (written > 1) means += written == bySize.size() ? " and " : ", ";
        means += std::to_string(size) + "v" + std::to_string(size) + " players average " +
                 fixed2(total.first / static_cast<double>(total.second));
    }
    page += "<p id=\"team-size-means\">";
    // With a single team size there is nothing to compare, so only that one mean is stated.
    if (bySize.size() == 1) {
        page += "In these matches " + means + ".";
    } else {
        page += "Ratings of different team sizes are not alike: in these matches " + means +
                ", so the players table gives a mean per team size.";
    }
    page += "</p>";
}

}  // namespace

AgainstTotals againstTotals(const MatchRecord& match, std::int32_t team) {
    AgainstTotals totals;
    if (!match.endArray.empty()) {  // the array the end's rows were drawn with
        for (const core::Player& player : match.endArray) {
            // Only the other playing team's players add to the totals; the team's own players and
            // anyone not on a playing team are skipped.
            if (!base::onPlayingTeam(player.team) || player.team == team) continue;
            totals.goals += player.goals;
            totals.shots += player.shots;
        }
        return totals;
    }
    for (const PlayerLine& line : match.players) {
        // Without the end's array, only lines still in at the end are summed, since a line that
        // left holds its counts from when it left.
        if (!base::onPlayingTeam(line.team) || line.team == team || !line.atEnd) continue;
        totals.goals += line.goals;
        totals.shots += line.shots;
    }
    return totals;
}

void ratingExplainedSection(const MatchReport& report, base::TextSink& page) {
    // The facts are computed again on every call, which runs computeRating between a few and about
    // a hundred times.
    const ModelFacts facts = modelFacts();
    page +=
        "<section id=\"rating-explained\"><h2>What the rating means</h2><p>A rating runs from 0 to 100: the "
        "mean of two halves, each worked out from the counts of that one match as they stand (nothing carries "
        "over from other matches).</p>";
    halvesList(facts, page);
    page += "<p id=\"kick-off\">So every player starts a match at " + fixed2(facts.kickOff.rating) +
            ". A first goal lifts the scorer to " + fixed2(facts.firstGoal.rating) +
            "; a first goal of the other team drops every player it was scored against to " +
            fixed2(facts.firstConceded.rating) +
            ". A player can score two goals and still fall: when the other team scores more, the defense half "
            "loses more than the offense half gains.</p>";
    examplePart(report, facts, page);
    teamSizePart(report, page);
    page += "</section>\n";
}

void ratingHalvesTable(const MatchRecord& match, base::TextSink& page) {
    bool any = false;
    // When no line in the match is rated, the whole section is left out.
    for (const PlayerLine& line : match.players) any = any || line.rated;
    if (!any) return;
    page +=
        "<section id=\"halves\"><h2>How each rating came about</h2><p class=\"muted\">The rating is the mean "
        "of the offense half (the player's goals, assists and shots raise it) and the defense half (the "
        "player's saves raise it, the other team's goals and shots lower it).</p><div class=\"scroll\">"
        "<table class=\"cards halves\"><thead><tr><th>Player</th><th>Offense half</th><th>Defense half</th>"
        "<th>Rating</th></tr></thead><tbody>";
    // Team 0's rows come first, then team 1's, each in the match's line order; lines on any other
    // team are not shown.
    for (int team = 0; team < 2; ++team) {
        for (const PlayerLine& line : match.players) {
            if (line.team != team || !line.rated) continue;
            const AgainstTotals against = againstTotals(match, team);
            const auto count = [](std::int32_t n, const char* noun) {
                // A negative count is clamped to 0 before the cast to size_t, which keeps it from
                // wrapping to a huge number.
                return base::counted(static_cast<std::size_t>(std::max(n, 0)), noun);
            };
            page += "<tr class=\"team" + std::to_string(team) + "\"><td class=\"name\">" + nameHtml(line.name) +
                    "</td><td data-label=\"Offense half\"><strong>" + fixed2(line.offenseRating) + "</strong> <small>" +
                    count(line.goals, "goal") + ", " + count(line.assists, "assist") + ", " +
                    count(line.shots, "shot") + "</small></td><td data-label=\"Defense half\"><strong>" +
                    fixed2(line.defenseRating) + "</strong> <small>" + count(line.saves, "save") + "; " +
                    (line.atEnd ? std::string(base::teamName(1 - team)) + " " + count(against.goals, "goal") + ", " +
                                      count(against.shots, "shot")
                                : "left at " + htmlText(line.leftAt) + ", " + std::string(base::teamName(1 - team)) +
                                      "'s counts then") +
                    "</small></td><td data-label=\"Rating\"><strong>" + htmlText(line.rating) + "</strong></td></tr>";
        }
    }
    page += "</tbody></table></div></section>";
}

}  // namespace korvel::report
