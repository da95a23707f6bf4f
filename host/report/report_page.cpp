// The page in reading order: summary, trust figures, players, charts, matches. Every outside text goes
// through htmlText; names also sit in <bdi>, so right-to-left letters keep to their own cell.
#include "host/report/report_page.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "host/report/html_text.h"
#include "host/report/match_course.h"
#include "host/report/match_date.h"
#include "host/report/rating_chart.h"

namespace korvel::report {
namespace {

constexpr std::string_view kStyle = R"(
*{box-sizing:border-box}
body{margin:0 auto;max-width:1200px;padding:16px;font:15px/1.45 system-ui,-apple-system,"Segoe UI",sans-serif;color:#111827;background:#f9fafb}
h1{font-size:1.6em;margin:0 0 4px}
h2{font-size:1.25em;margin:28px 0 8px;border-bottom:1px solid #d1d5db;padding-bottom:4px}
h3{font-size:1em;margin:0 0 6px}
section,article{margin-bottom:16px}
.scroll{overflow-x:auto}
table{border-collapse:collapse;background:#fff;min-width:100%}
th,td{padding:4px 8px;border-bottom:1px solid #e5e7eb;text-align:right;white-space:nowrap}
th:first-child,td:first-child{text-align:left}
th{background:#f3f4f6;font-weight:600}
td.name{max-width:16em;overflow:hidden;text-overflow:ellipsis}
tr.named td{background:#eff6ff}
.figure{font-size:1.1em}
.figure strong{font-size:1.3em}
.muted{color:#6b7280}
.errors li{font-family:ui-monospace,monospace;font-size:.9em;overflow-wrap:anywhere}
.match{background:#fff;border:1px solid #e5e7eb;border-radius:6px;padding:10px}
.blue{color:#1e40af}.orange{color:#c2410c}
.win{font-weight:700}
.win::after{content:" \2713"}
tr.team0 td:first-child{border-left:4px solid #3b82f6}
tr.team1 td:first-child{border-left:4px solid #f97316}
details.chart{background:#fff;border:1px solid #e5e7eb;border-radius:6px;padding:6px 10px;margin-bottom:8px}
details.chart summary{cursor:pointer;font-weight:600}
svg.chart{width:100%;max-width:760px;height:auto;display:block}
svg.chart .grid{stroke:#e5e7eb;stroke-width:1}
svg.chart .tick{font-size:12px;fill:#4b5563}
svg.chart .axis{font-size:13px;fill:#111827}
@media (max-width:600px){body{padding:8px;font-size:14px}th,td{padding:3px 5px}}
)";

std::string fixed2(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string optionalRating(const std::optional<double>& value) { return value ? fixed2(*value) : "–"; }

std::string name(const std::string& text) { return "<bdi>" + htmlText(text) + "</bdi>"; }

std::string shownDate(const std::string& stored) {
    const std::optional<std::string> date = sortableDate(stored);
    return date ? date->substr(0, 16) : (stored.empty() ? std::string("undated") : stored);
}

void summarySection(const MatchReport& report, std::string& page) {
    page += "<header><h1>Match history, rated</h1><p id=\"summary\">" + std::to_string(report.matches.size()) +
            " matches read, " + std::to_string(report.players.size()) + " players";
    if (!report.firstDate.empty()) {
        page += ", from " + htmlText(report.firstDate.substr(0, 16)) + " to " + htmlText(report.lastDate.substr(0, 16));
    }
    page += ".</p></header>\n";
    if (report.errors.empty()) return;
    page += "<section id=\"errors\"><h2>Files that could not be read (" + std::to_string(report.errors.size()) +
            ")</h2><ul class=\"errors\">";
    for (const FileError& error : report.errors) page += "<li>" + htmlText(error.error) + "</li>";
    page += "</ul></section>\n";
}

std::string percent(double share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + "%"; }

std::string intervalText(const Estimate& estimate, bool share) {
    if (!estimate.interval) return "";
    const auto shown = [share](double value) { return share ? percent(value) : fixed2(value); };
    return " <span class=\"interval\">(" + shown(estimate.interval->low) + "–" + shown(estimate.interval->high) +
           ")</span>";
}

std::string shareCell(const Estimate& estimate, std::size_t of) {
    if (!estimate.value) return "<td>–</td>";
    return "<td>" + std::to_string(estimate.hits) + " of " + std::to_string(of) + " · <strong>" +
           percent(*estimate.value) + "</strong>" + intervalText(estimate, true) + "</td>";
}

std::string valueCell(const Estimate& estimate) {
    if (!estimate.value) return "<td>–</td>";
    return "<td><strong>" + fixed2(*estimate.value) + "</strong>" + intervalText(estimate, false) + "</td>";
}

// Plain words for a row: which yardsticks do as well as the rating or better.
std::string verdict(const char* figure, const Estimate& rating, const Estimate& goals, const Estimate* score) {
    if (!rating.value) return "";
    std::string better;
    if (goals.value && *goals.value >= *rating.value) better = "goals alone";
    if (score != nullptr && score->value && *score->value >= *rating.value)
        better += std::string(better.empty() ? "" : " and ") + "the game's points";
    if (better.empty())
        return "<li>" + std::string(figure) + ": the rating does better than goals alone" +
               (score != nullptr ? " and the game's points" : "") + ".</li>";
    return "<li>" + std::string(figure) + ": " + better + " " +
           (better.find(" and ") == std::string::npos ? "does" : "do") + " as well as the rating or better.</li>";
}

void heldOutPart(const HeldOutFigures& heldOut, std::string& page) {
    page += "<h3>Judged without the match's own result</h3><p id=\"held-out\">";
    if (heldOut.matches < kHeldOutMinimumMatches) {
        page += "Too few players seen in more than one match: " + std::to_string(heldOut.matches) +
                (heldOut.matches == 1 ? " match qualifies" : " matches qualify") + ", and " +
                std::to_string(kHeldOutMinimumMatches) + " are needed.";
    } else {
        page += "Over " + std::to_string(heldOut.matches) +
                " decided matches where each team has a player seen in other matches, the team whose players rate "
                "higher in their <em>other</em> matches won <strong>" +
                percent(*heldOut.rating.accuracy) + "</strong> of them (AUC " + fixed2(*heldOut.rating.auc) +
                "); by goals per match in other matches, " + percent(*heldOut.goals.accuracy) + " (AUC " +
                fixed2(*heldOut.goals.auc) + ").";
    }
    page += "</p><p id=\"split-half\">";
    if (heldOut.ratingReliability) {
        page += "Split-half reliability over " + std::to_string(heldOut.splitHalfPlayers) + " players with at least " +
                std::to_string(kSplitHalfMinimumMatches) + " matches (odd against even matches, Spearman–Brown " +
                "corrected): rating <strong>" + fixed2(*heldOut.ratingReliability) + "</strong>, goals per match " +
                (heldOut.goalsReliability ? fixed2(*heldOut.goalsReliability) : std::string("–")) + ".";
    } else {
        page += "No split-half reliability: " + std::to_string(heldOut.splitHalfPlayers) + " players have at least " +
                std::to_string(kSplitHalfMinimumMatches) + " matches, and " + std::to_string(kSplitHalfMinimumPlayers) +
                " are needed.";
    }
    page += "</p>";
}

void trustSection(const MatchReport& report, std::string& page) {
    const BaselineFigures& f = report.figures;
    page +=
        "<section id=\"trust\"><h2>How far to trust the number</h2><p>Each figure is worked out for the rating "
        "and, on the same matches, for two simpler yardsticks: goals alone and the game's own points. In "
        "brackets, a 95% interval from " +
        std::to_string(f.resamples) + " resamples of whole matches (" + std::string(kBootstrapGenerator) + ", seed " +
        std::to_string(f.seed) + ").</p>";
    page +=
        "<div class=\"scroll\"><table class=\"figures\"><thead><tr><th>Figure</th><th>Rating</th>"
        "<th>Goals alone</th><th>Game's points</th></tr></thead><tbody>";
    page += "<tr id=\"winner-higher\"><td>Winning team's mean is higher, of " + std::to_string(f.winnerMatches) +
            " decided matches</td>" + shareCell(f.winnerHigher[0], f.winnerMatches) +
            shareCell(f.winnerHigher[1], f.winnerMatches) + shareCell(f.winnerHigher[2], f.winnerMatches) + "</tr>";
    page += "<tr id=\"top-scorer\"><td>Top of the match has the top points, of " + std::to_string(f.topMatches) +
            " matches</td>" + shareCell(f.topIsTopScorer[0], f.topMatches) +
            shareCell(f.topIsTopScorer[1], f.topMatches) + "<td class=\"muted\">the measure itself</td></tr>";
    page += "<tr id=\"spearman\"><td>Rank correlation with the game's points, over " + std::to_string(f.rankedLines) +
            " player lines</td>" + valueCell(f.spearmanWithScore[0]) + valueCell(f.spearmanWithScore[1]) +
            "<td class=\"muted\">the measure itself</td></tr>";
    page += "</tbody></table></div><ul id=\"verdict\">";
    page += verdict("Winning team higher", f.winnerHigher[0], f.winnerHigher[1], &f.winnerHigher[2]);
    page += verdict("Top of the match", f.topIsTopScorer[0], f.topIsTopScorer[1], nullptr);
    page += verdict("Rank correlation", f.spearmanWithScore[0], f.spearmanWithScore[1], nullptr);
    page +=
        "</ul><p class=\"muted\">Goals decide the winner, so the first row flatters any measure that counts "
        "goals; the figure below does not look at the match it judges.</p>";
    heldOutPart(report.heldOut, page);
    if (f.leftOut > 0) {
        page += "<p class=\"muted\" id=\"left-out\">" + std::to_string(f.leftOut) +
                (f.leftOut == 1 ? " match is" : " matches are") +
                " left out of these figures: their players are not all known (the network stream could not be "
                "decoded, or was not read, and the header lists fewer players than two full teams).</p>";
    }
    page +=
        "<p class=\"muted\" id=\"scale\">What the scale means: 41.33 is every player's value with no "
        "statistics at all; a rating depends on the other team's goals and shots as well as the player's own; "
        "and ratings from different team sizes are not alike (in the sample matches 1v1 players average 46.0, "
        "3v3 players 39.2), so means are shown per team size.</p>";
    page += "</section>\n";
}

void playersSection(const MatchReport& report, std::string& page) {
    page +=
        "<section id=\"players\"><h2>Players</h2><div class=\"scroll\"><table><thead><tr><th>Player</th>"
        "<th>Matches</th><th>Wins</th><th>Mean</th><th>Best</th><th>Latest</th><th>Trend</th></tr></thead><tbody>";
    for (const PlayerHistory& player : report.players) {
        const std::optional<float> best = player.bestRating();
        const std::optional<float> latest = player.latestRating();
        page += std::string("<tr class=\"player") + (player.named ? " named" : "") + "\" data-id=\"" +
                htmlText(player.id) + "\"><td class=\"name\" title=\"" + htmlText(player.id) + "\">" +
                name(player.name) + "</td><td>" + std::to_string(player.matches) + "</td><td>" +
                std::to_string(player.wins) + "</td><td>" + optionalRating(player.meanRating()) + "</td><td>" +
                optionalRating(best ? std::optional<double>(*best) : std::nullopt) + "</td><td>" +
                optionalRating(latest ? std::optional<double>(*latest) : std::nullopt) + "</td><td>" +
                trendLineSvg(player.points) + "</td></tr>";
    }
    page += "</tbody></table></div></section>\n";
}

void chartsSection(const MatchReport& report, std::string& page) {
    std::string charts;
    for (const PlayerHistory& player : report.players) {
        if (player.points.size() < 2 && !player.named) continue;
        charts += std::string("<details class=\"chart\"") + (player.named ? " open" : "") + "><summary>" +
                  name(player.name) + " <span class=\"muted\">" + std::to_string(player.points.size()) +
                  " rated matches</span></summary>" +
                  ratingChartSvg(player.points, report.matches, "rating per match of " + player.name) + "</details>";
    }
    if (charts.empty()) return;
    page += "<section id=\"charts\"><h2>Rating per match</h2>" + charts + "</section>\n";
}

void teamRows(const MatchRecord& match, int team, std::string& page) {
    for (const PlayerLine& line : match.players) {
        if (line.team != team) continue;
        page += "<tr class=\"line team" + std::to_string(team) + "\"><td class=\"name\">" + name(line.name) +
                (line.bot ? " <span class=\"muted\">(bot)</span>" : "") + "</td><td>" + std::to_string(line.goals) +
                "</td><td>" + std::to_string(line.assists) + "</td><td>" + std::to_string(line.saves) + "</td><td>" +
                std::to_string(line.shots) + "</td><td>" + (line.hasScore ? std::to_string(line.score) : "–") +
                "</td><td>" + (line.rated ? htmlText(line.rating) : "–") + "</td></tr>";
    }
}

void matchesSection(const MatchReport& report, std::string& page) {
    page += "<section id=\"matches\"><h2>Matches</h2>";
    for (const MatchRecord& match : report.matches) {
        const int winner = match.winner();
        const auto score = [&](int team) {
            return std::string("<span class=\"") + (team == 0 ? "blue" : "orange") + (winner == team ? " win" : "") +
                   "\">" + std::to_string(match.score[team]) + "</span>";
        };
        page += "<article class=\"match\"><h3>" + htmlText(shownDate(match.date)) + " · " +
                htmlText(match.map.empty() ? std::string("unknown map") : match.map) + " · " +
                (match.teamSize ? std::to_string(*match.teamSize) + "v" + std::to_string(*match.teamSize)
                                : std::string("team size unknown")) +
                " · " + score(0) + " – " + score(1) + "</h3><p class=\"muted\">" + htmlText(match.file);
        if (!match.picture.empty()) {
            page += " · <a href=\"" + htmlText(match.picture) + "\">the overlay at the end</a>";
        }
        page += "</p>";
        if (match.players.empty()) {
            page += "<p class=\"muted\">No player statistics in this file.</p></article>";
            continue;
        }
        page +=
            "<div class=\"scroll\"><table><thead><tr><th>Name</th><th>Goals</th><th>Assists</th><th>Saves</th>"
            "<th>Shots</th><th>Score</th><th>Rating</th></tr></thead><tbody>";
        teamRows(match, 0, page);
        teamRows(match, 1, page);
        page += "</tbody></table></div>";
        if (!match.course.players.empty()) {
            page += "<figure class=\"course\">" +
                    matchCourseSvg(match.course, "Ratings over the match: " + match.file) +
                    "<figcaption class=\"muted\">Each player's rating as the overlay would show it at each moment "
                    "(blue team in indigo, orange team in amber; dashed lines are goals).</figcaption></figure>";
        }
        page += "</article>\n";
    }
    page += "</section>\n";
}

}  // namespace

std::string reportPage(const MatchReport& report) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Korvel Rating: match history</title><style>";
    page += kStyle;
    page += "</style></head><body>\n";
    summarySection(report, page);
    trustSection(report, page);
    playersSection(report, page);
    chartsSection(report, page);
    matchesSection(report, page);
    page += "</body></html>\n";
    return page;
}

}  // namespace korvel::report
