// The page in reading order: summary, trust figures, players, charts, matches. Every outside text goes
// through htmlText; names also sit in <bdi>, so right-to-left letters keep to their own cell.
#include "host/report/report_page.h"
#include "host/base/counted.h"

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

std::string xOfY(std::size_t x, std::size_t y) {
    return "<strong>" + std::to_string(x) + " of " + std::to_string(y) + "</strong>";
}

void summarySection(const MatchReport& report, std::string& page) {
    page += "<header><h1>Match history, rated</h1><p id=\"summary\">" +
            host::counted(report.matches.size(), "match", "matches") + " read, " +
            host::counted(report.players.size(), "player");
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

void trustSection(const TrustFigures& trust, std::string& page) {
    page += "<section id=\"trust\"><h2>How far to trust the number</h2><ul>";
    page += "<li class=\"figure\" id=\"winner-higher\">" + xOfY(trust.winnerHigher, trust.decided) +
            " decided matches (team scores differ, a rated player on each team): the winning team's mean rating "
            "is higher than the losing team's.</li>";
    page += "<li class=\"figure\" id=\"top-scorer\">" + xOfY(trust.topRatedIsTopScorer, trust.withScores) +
            " matches with two or more rated players, all with an in-game score: a player with the highest "
            "rating also has the highest in-game score.</li>";
    page += "<li class=\"figure\" id=\"spearman\"><strong>" +
            (trust.spearman ? fixed2(*trust.spearman) : std::string("–")) +
            "</strong> rank correlation (Spearman) of rating with in-game score over " +
            std::to_string(trust.rankedPlayers) + " players' matches in those matches.</li>";
    page +=
        "</ul><p class=\"muted\">These count agreement with the result and with the game's own points. They do "
        "not say the rating is right when it disagrees: the game's points reward things the rating does not "
        "see, and a team can win with its best player rated low.</p>";
    if (trust.leftOut > 0) {
        page += "<p class=\"muted\" id=\"left-out\">" + std::to_string(trust.leftOut) +
                (trust.leftOut == 1 ? " match is" : " matches are") +
                " left out of these figures: their players are not all known (the network stream could not be "
                "decoded, or was not read, and the header lists fewer players than two full teams).</p>";
    }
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
    trustSection(report.trust, page);
    playersSection(report, page);
    chartsSection(report, page);
    matchesSection(report, page);
    page += "</body></html>\n";
    return page;
}

}  // namespace korvel::report
