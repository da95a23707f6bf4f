// The page in reading order: summary, latest session, trust figures, players, charts, matches. Every
// outside text goes through htmlText; names also sit in <bdi>, so right-to-left letters keep to their
// own cell.
#include "host/report/report_page.h"
#include "host/base/counted.h"

#include <algorithm>
#include <map>
#include <optional>

#include "host/base/team.h"
#include "host/report/html_text.h"
#include "host/report/match_course.h"
#include "host/report/name_match.h"
#include "host/report/page_assets.h"
#include "host/report/page_format.h"
#include "host/report/page_sections.h"
#include "host/report/rating_chart.h"
#include "host/report/rating_explained.h"
#include "host/report/url_text.h"

namespace korvel::report {
namespace {

// Only this many match links are listed under a chart, taken newest first. The rest are given as a
// count.
constexpr std::size_t kMatchLinksPerPlayer = 30;  // the newest; the rest are a filter away

// A numeric cell: shown text, its value for sorting ("" when none), and its label on a narrow screen.
std::string numberCell(const char* label, const std::string& shown, const std::string& value) {
    // Label and value go into the attributes unescaped, so callers pass fixed labels and number
    // text only.
    return std::string("<td data-label=\"") + label + "\" data-value=\"" + value + "\">" + shown + "</td>";
}

// Best and latest ratings come as optional floats. Widening them lets them share ratingCell with
// the mean.
std::optional<double> widened(const std::optional<float>& value) {
    return value ? std::optional<double>(*value) : std::nullopt;
}

std::string ratingCell(const char* label, const std::optional<double>& value) {
    // With no rating, data-value is empty, so the sort sees no value. The shown text is whatever
    // optionalFixed2 gives for none.
    return numberCell(label, optionalFixed2(value), value ? fixed2(*value) : std::string());
}

std::string countCell(const char* label, std::size_t count) {
    return numberCell(label, std::to_string(count), std::to_string(count));
}

// A chart is drawn for a player with two or more rated matches, and for any named player even with
// fewer.
bool hasChart(const PlayerHistory& player) { return player.points.size() >= 2 || player.named; }

// Anchors count from 1: index 0 becomes "player-1" or "match-1".
std::string playerAnchor(std::size_t index) { return "player-" + std::to_string(index + 1); }
std::string matchAnchor(std::size_t index) { return "match-" + std::to_string(index + 1); }

// How many players go by each name, folded.
std::map<std::string, std::size_t> countNames(const std::vector<PlayerHistory>& players) {
    std::map<std::string, std::size_t> counts;
    // Names are grouped after folding, so two spellings that fold alike count as one shared name.
    for (const PlayerHistory& player : players) ++counts[foldedName(player.name)];
    return counts;
}

// "Steam …1234" for a player whose name another player shares; "no ID" for one the file gives no ID;
// empty otherwise.
std::string tellApart(const PlayerHistory& player, const std::map<std::string, std::size_t>& nameCounts) {
    // at() cannot miss, since countNames folded every name from the same player list. A name held
    // by only one player gets no extra text.
    if (nameCounts.at(foldedName(player.name)) < 2) return {};
    if (!player.person.hasAccount()) return "no ID";
    const std::string& id = player.person.account.id;
    // Only the last four characters of an ID are shown. Example: platform "Steam" with id
    // "9876543" gives "Steam …6543", and an id of four characters or fewer is shown whole.
    return player.person.account.platform + " …" + (id.size() > 4 ? id.substr(id.size() - 4) : id);
}

// Why a player without an ID who shares a name is a row of their own, in words.
std::string withoutIdNote(const PlayerHistory& player, const MatchReport& report) {
    // The date and team come from the player's latestMatch and latestTeam. The date is escaped and
    // the name goes through nameHtml.
    return "<small>one match only (" + htmlText(shownDate(report.matches[player.latestMatch].date)) + ", " +
           std::string(base::teamName(player.latestTeam)) +
           "): without an ID in the file, whether this is the same player as another " + nameHtml(player.name) +
           " here cannot be told</small>";
}

// Means per team size, "1v1 46.00 · 3v3 39.20": ratings of different sizes are not alike.
std::string meansByTeamSize(const PlayerHistory& player, const std::vector<MatchRecord>& matches) {
    // Sums and counts are keyed by team size, with an unknown size under 0. Map order therefore
    // puts "?" first, then sizes from smallest up.
    std::map<std::int32_t, std::pair<double, std::size_t>> bySize;
    for (const RatingPoint& point : player.points) {
        const std::optional<std::int32_t>& size = matches[point.match].teamSize;
        auto& [sum, count] = bySize[size ? *size : 0];
        sum += point.rating;
        ++count;
    }
    std::string text;
    for (const auto& [size, total] : bySize) {
        if (!text.empty()) text += " · ";
        // Example: ratings 45 and 47 in 1v1 and 39.2 in 3v3 give "1v1 46.00 · 3v3 39.20".
        text += (size > 0 ? std::to_string(size) + "v" + std::to_string(size) : std::string("?")) + " " +
                fixed2(total.first / static_cast<double>(total.second));
    }
    // A player with no rated points gets an en dash.
    return text.empty() ? "–" : text;
}

void summarySection(const MatchReport& report, base::TextSink& page) {
    page +=
        "<header><h1>Match history, rated</h1><nav><a href=\"#session\">Latest session</a>"
        "<a href=\"#rating-explained\">What the rating means</a><a href=\"#trust\">Trust</a>"
        "<a href=\"#players\">Players</a><a href=\"#matches\">Matches</a></nav><p id=\"summary\">" +
        base::counted(report.matches.size(), "match", "matches") + " read, " +
        base::counted(report.players.size(), "player");
    // Both ends are cut to their first 16 characters. Only firstDate is checked for being empty
    // before lastDate is cut the same way.
    if (!report.firstDate.empty()) {
        page += ", from " + htmlText(report.firstDate.substr(0, 16)) + " to " + htmlText(report.lastDate.substr(0, 16));
    }
    page += ".</p>";
    const std::map<std::string, std::size_t> nameCounts = countNames(report.players);
    for (std::size_t p = 0; p < report.players.size(); ++p) {
        // Jump links are made for named players only, in player order, and each gets the same
        // tell-apart text as the table.
        if (!report.players[p].named) continue;
        const std::string apart = tellApart(report.players[p], nameCounts);
        page += "<p class=\"jump\"><a href=\"#" + playerAnchor(p) + "\">Go to " + nameHtml(report.players[p].name) +
                (apart.empty() ? "" : " (" + htmlText(apart) + ")") + "</a></p>";
    }
    page += "</header>\n";
    // The errors section appears only when some file failed. Its count and list come straight from
    // report.errors.
    if (report.errors.empty()) return;
    page += "<section id=\"errors\"><h2>Files that could not be read (" + std::to_string(report.errors.size()) +
            ")</h2><ul class=\"errors\">";
    for (const FileError& error : report.errors) page += "<li>" + htmlText(error.error) + "</li>";
    page += "</ul></section>\n";
}

void playersSection(const MatchReport& report, base::TextSink& page) {
    const std::map<std::string, std::size_t> nameCounts = countNames(report.players);
    page +=
        "<section id=\"players\"><h2>Players</h2><p id=\"search-box\" hidden><label>Search names "
        "<input type=\"search\" id=\"player-search\" autocomplete=\"off\"></label></p><div class=\"scroll\">"
        "<table class=\"sortable cards\"><thead><tr><th>Player</th><th data-type=\"number\">Matches</th>"
        "<th data-type=\"number\">Wins</th><th data-type=\"number\">Mean</th><th>Mean by team size</th>"
        "<th data-type=\"number\">Best</th><th data-type=\"number\">Latest</th><th>Trend</th></tr></thead><tbody>";
    for (std::size_t p = 0; p < report.players.size(); ++p) {
        const PlayerHistory& player = report.players[p];
        std::string names;
        // data-names holds every name the player went by, one per line, escaped as attribute text.
        for (const std::string& seen : player.names) names += seen + "\n";
        std::string link =
            hasChart(player) ? "#" + playerAnchor(p)
                             : (player.points.empty() ? std::string() : "#" + matchAnchor(player.points.front().match));
        std::string shownName = nameHtml(player.name);
        if (!link.empty()) shownName = "<a href=\"" + link + "\">" + shownName + "</a>";
        const std::string apart = tellApart(player, nameCounts);
        if (!apart.empty()) shownName += " <span class=\"muted\">(" + htmlText(apart) + ")</span>";
        // The note on a missing ID is added only when the name is shared and the player has no
        // account.
        if (!apart.empty() && !player.person.hasAccount()) shownName += withoutIdNote(player, report);
        if (player.names.size() > 1) {
            std::string also;
            // The walk starts one before the end of names and goes back to the front. The last
            // entry is left out, and the rest are listed from the newest back.
            for (auto seen = player.names.rbegin() + 1; seen != player.names.rend(); ++seen)
                also += (also.empty() ? "" : ", ") + nameHtml(*seen);
            shownName += "<small>also played as " + also + "</small>";
        }
        // The name cell's data-value carries the plain, escaped name, so the Player column sorts
        // by name rather than by the link markup. The title shows the player's id.
        page += std::string("<tr class=\"player") + (player.named ? " named" : "") + "\" data-id=\"" +
                htmlText(player.id) + "\" data-names=\"" + htmlText(names) + "\"><td class=\"name\" title=\"" +
                htmlText(player.id) + "\" data-value=\"" + htmlText(player.name) + "\">" + shownName + "</td>" +
                countCell("Matches", player.matches) + countCell("Wins", player.wins) +
                ratingCell("Mean", player.meanRating()) + "<td data-label=\"By team size\">" +
                meansByTeamSize(player, report.matches) + "</td>" + ratingCell("Best", widened(player.bestRating())) +
                ratingCell("Latest", widened(player.latestRating())) + "<td data-label=\"Trend\">" +
                trendLineSvg(player.points) + "</td></tr>";
    }
    page += "</tbody></table></div></section>\n";
}

void chartsSection(const MatchReport& report, base::TextSink& page) {
    // The whole section is left out when no player has a chart.
    if (std::none_of(report.players.begin(), report.players.end(), hasChart)) return;
    page += "<section id=\"charts\"><h2>Rating per match</h2>";
    for (std::size_t p = 0; p < report.players.size(); ++p) {
        const PlayerHistory& player = report.players[p];
        if (!hasChart(player)) continue;
        // Named players' charts start open, and every other chart starts closed.
        page += "<details class=\"chart\" id=\"" + playerAnchor(p) + "\"" + (player.named ? " open" : "") +
                "><summary>" + nameHtml(player.name) + " <span class=\"muted\">" +
                std::to_string(player.points.size()) + " rated matches</span></summary>" +
                ratingChartSvg(player.points, report.matches, "rating per match of " + player.name) +
                "<p class=\"matches-of\">Matches: ";
        std::size_t shown = 0;
        // Points are read from the back, newest first, and the loop stops at kMatchLinksPerPlayer
        // links.
        for (auto point = player.points.rbegin(); point != player.points.rend() && shown < kMatchLinksPerPlayer;
             ++point, ++shown) {
            page += std::string(shown == 0 ? "" : ", ") + "<a href=\"#" + matchAnchor(point->match) + "\">" +
                    htmlText(shownDate(report.matches[point->match].date)) + "</a>";
        }
        // Example: 42 rated matches give 30 links followed by " and 12 older".
        if (player.points.size() > shown)
            page += " and " + std::to_string(player.points.size() - shown) + " older (narrow with --player)";
        page += "</p></details>";
    }
    page += "</section>\n";
}

void matchesSection(const MatchReport& report, base::TextSink& page) {
    page += "<section id=\"matches\"><h2>Matches</h2>";
    for (std::size_t m = 0; m < report.matches.size(); ++m) {
        const MatchRecord& match = report.matches[m];
        // A winner below 0 equals neither team, so neither score gets the "win" class.
        const int winner = match.winner();
        const auto score = [&](int team) {
            // Team 0 is styled blue and team 1 orange.
            return std::string("<span class=\"") + (team == 0 ? "blue" : "orange") + (winner == team ? " win" : "") +
                   "\">" + std::to_string(match.score[team]) + "</span>";
        };
        // The date links to the match's own page at matchPagePath(m), the same path
        // prepareMatchPages writes to.
        page += "<article class=\"match\" id=\"" + matchAnchor(m) + "\"><h3><a href=\"" + matchPagePath(m) + "\">" +
                htmlText(shownDate(match.date)) + "</a> · " + htmlText(arenaText(match)) + " · " +
                teamSizeText(match.teamSize) + " · " + score(0) + " – " + score(1) + "</h3><p class=\"muted\">" +
                htmlText(match.file);
        if (!match.picture.empty())
            page += " · <a href=\"" + htmlText(urlPath(match.picture)) + "\">the overlay at the end</a>";
        page += "</p>";
        matchTable(match, page);
        page += "</article>\n";
    }
    page += "</section>\n";
}

// The course's legend says of each player what the match's table says: in at the end, or left at that clock.
MatchCourse courseAsTheTableSays(const MatchRecord& match) {
    // The course is copied, so the record's own course keeps its values.
    MatchCourse course = match.course;
    std::vector<bool> used(match.players.size(), false);
    for (CourseLine& line : course.players) {
        for (std::size_t p = 0; p < match.players.size(); ++p) {
            const PlayerLine& player = match.players[p];
            // Each course line takes the first rated player not yet used who has the same name and
            // team. Two lines with one name and team therefore pair with two different players, in
            // order. A line with no such player keeps its own values.
            if (used[p] || !player.rated || player.name != line.name || player.team != line.team) continue;
            used[p] = true;
            line.atEnd = player.atEnd;
            line.leftAt = player.leftAt;
            break;
        }
    }
    return course;
}

}  // namespace

void matchTable(const MatchRecord& match, base::TextSink& page) {
    // With no player lines, a note replaces the header notice and the table.
    if (match.players.empty()) {
        page += "<p class=\"muted\">No player statistics in this file.</p>";
        return;
    }
    if (match.ratedFrom == rating::RatedFrom::Header) {
        page +=
            "<p class=\"muted\">Rated from the file's header: its network stream was not used, so each rating is "
            "the overlay's on the final statistics and no one is marked as having left.</p>";
    }
    page +=
        "<div class=\"scroll\"><table class=\"cards\"><thead><tr><th>Name</th><th>Goals</th><th>Assists</th>"
        "<th>Saves</th><th>Shots</th><th>Points</th><th>Rating</th></tr></thead><tbody>";
    // Blue rows come first and orange second, each keeping the record's order. A line whose team
    // is neither 0 nor 1 is not shown.
    for (int team = 0; team < 2; ++team) {
        for (const PlayerLine& line : match.players) {
            if (line.team != team) continue;
            page += "<tr class=\"line team" + std::to_string(team) + "\"><td class=\"name\">" + nameHtml(line.name) +
                    (line.bot ? " <span class=\"muted\">(bot)</span>" : "") + "</td><td data-label=\"Goals\">" +
                    std::to_string(line.goals) + "</td><td data-label=\"Assists\">" + std::to_string(line.assists) +
                    "</td><td data-label=\"Saves\">" + std::to_string(line.saves) + "</td><td data-label=\"Shots\">" +
                    std::to_string(line.shots) + "</td><td data-label=\"Points\">" +
                    (line.hasScore ? std::to_string(line.score) : "–") + "</td><td data-label=\"Rating\">" +
                    (line.rated ? htmlText(line.rating) : "–") +
                    (line.atEnd ? "" : " <span class=\"muted\">(left at " + htmlText(line.leftAt) + ")</span>") +
                    "</td></tr>";
        }
    }
    page += "</tbody></table></div>";
}

void writeReportPage(const MatchReport& report, base::TextSink& page) {
    page += pageHead("Korvel Rating: match history", true);
    // The call order sets the order of sections on the page, and it matches the order of the
    // header's nav links.
    summarySection(report, page);
    sessionSection(report, page);
    ratingExplainedSection(report, page);
    trustSection(report, page);
    playersSection(report, page);
    chartsSection(report, page);
    matchesSection(report, page);
    // The page script is inlined once, after every section.
    page += "<script>" + std::string(kPageScript) + "</script></body></html>\n";
}

std::string reportPage(const MatchReport& report) {
    // The same page streamed into one string.
    return base::collectText([&](base::TextSink& page) { writeReportPage(report, page); });
}

std::string matchPage(const MatchReport& report, std::size_t index) {
    const MatchRecord& match = report.matches[index];
    // The title is raw text. The h1 escapes it with htmlText.
    const std::string title = shownDate(match.date) + " · " + arenaText(match);
    return base::collectText([&](base::TextSink& page) {
        page += pageHead("Korvel Rating: " + title, false);
        // The back link uses index + 1 so it reaches the anchor that matchAnchor gives this match
        // on the index page.
        page += "<header><p><a href=\"../index.html#match-" + std::to_string(index + 1) +
                "\">← all matches</a></p><h1>" + htmlText(title) + " · " + teamSizeText(match.teamSize) + " · " +
                std::to_string(match.score[0]) + " – " + std::to_string(match.score[1]) + "</h1><p class=\"muted\">" +
                htmlText(match.file) + "</p></header>\n<section class=\"match\">";
        // The course figure is drawn only when the course has players, with its legend matched to
        // the table by courseAsTheTableSays.
        if (!match.course.players.empty())
            page += matchCourseFigure(courseAsTheTableSays(match), "Ratings over the match: " + match.file);
        matchTable(match, page);
        ratingHalvesTable(match, page);
        if (!match.picture.empty()) {
            // Match pages sit one folder below the index, so the picture's path is prefixed with
            // "../", as the back link is.
            page += "<figure><img class=\"overlay\" src=\"../" + htmlText(urlPath(match.picture)) +
                    "\" alt=\"the overlay at the end of the match\"></figure>";
        }
        page += "</section></body></html>\n";
    });
}

}  // namespace korvel::report
