// The page opens on the latest session: what a player asks first is how they did today.
#include <cstdio>

#include "host/base/team.h"
#include "host/report/html_text.h"
#include "host/report/match_sessions.h"
#include "host/report/page_format.h"
#include "host/report/page_sections.h"
#include "host/report/player_history.h"
#include "host/report/rating_chart.h"
#include "host/report/session_record.h"
#include "host/report/session_view.h"

namespace korvel::report {
namespace {

// The `m`th match's result for the player.
MatchResult resultOf(const MatchRecord& match, std::size_t m, const PlayerHistory* player) {
    // With no player chosen, every match is Absent, so the table's Result column shows dashes.
    if (player == nullptr) return MatchResult::Absent;
    for (const PlayerLine& line : match.players) {
        // Bots and lines off the playing teams are skipped. The player is matched through
        // playerKey, which also takes the match index `m`. The first matching line decides the
        // result.
        if (line.bot || !base::onPlayingTeam(line.team) || player->id != playerKey(line, m)) continue;
        return resultFor(match, line);
    }
    return MatchResult::Absent;
}

// Session means over time, each point titled with its session's date, match count and mean.
std::string sessionChart(const MatchReport& report, const SessionView& view) {
    // The plot box sits inside the 360×134 viewBox. y maps 0–100 from kBottom up to kTop, so a
    // value of 50 lands at 110 − 100·0.5 = 60.
    constexpr double kLeft = 30, kRight = 348, kTop = 10, kBottom = 110;  // for a phone, as the other charts
    std::vector<std::optional<std::int64_t>> seconds;
    std::vector<std::size_t> shown;  // sessions with a mean
    for (std::size_t s = 0; s < report.sessions.size(); ++s) {
        // Sessions without a mean are left out of both the points and the time axis, so xs[i] and
        // shown[i] stay paired.
        if (!view.sessions[s].mean) continue;
        shown.push_back(s);
        seconds.emplace_back(report.sessions[s].start);
    }
    // Fewer than two points gives an empty string, and the section is then closed with no chart.
    if (shown.size() < 2) return {};
    const std::vector<double> xs = timeAxis(seconds, kLeft, kRight);
    const auto y = [&](double value) { return kBottom - (kBottom - kTop) * value / 100.0; };
    const auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", value);
        return std::string(text);
    };
    std::string svg =
        "<svg class=\"chart\" viewBox=\"0 0 360 134\" role=\"img\" aria-label=\"the player's mean rating per "
        "session\">";
    // These are grid lines and labels at 0, 25, 50, 75 and 100, drawn first so the line and points
    // lie over them.
    for (int tick = 0; tick <= 100; tick += 25) {
        svg += "<line class=\"grid\" x1=\"30\" x2=\"348\" y1=\"" + number(y(tick)) + "\" y2=\"" + number(y(tick)) +
               "\"/><text class=\"tick\" x=\"26\" y=\"" + number(y(tick)) + "\" dy=\"4\" text-anchor=\"end\">" +
               std::to_string(tick) + "</text>";
    }
    std::string line;
    for (std::size_t i = 0; i < shown.size(); ++i)
        line += (i == 0 ? "" : " ") + number(xs[i]) + "," + number(y(*view.sessions[shown[i]].mean));
    svg += "<polyline fill=\"none\" stroke=\"" + std::string(kRatingColor) + "\" stroke-width=\"2.5\" points=\"" +
           line + "\"/>";
    // Circles follow the polyline so they sit on top. Each carries a title showing its session's
    // first match date, match count and mean.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const MatchSession& session = report.sessions[shown[i]];
        svg += "<circle cx=\"" + number(xs[i]) + "\" cy=\"" + number(y(*view.sessions[shown[i]].mean)) +
               "\" r=\"3.5\" fill=\"" + kRatingColor + "\"><title>session of " +
               htmlText(shownDate(report.matches[session.matches.front()].date)) + " · " +
               std::to_string(session.matches.size()) + " matches · mean " + fixed2(*view.sessions[shown[i]].mean) +
               "</title></circle>";
    }
    // The axis ends are labelled with the day of the first match in the first and last plotted
    // sessions.
    svg += "<text class=\"tick\" x=\"30\" y=\"126\">" +
           htmlText(replay::shownDay(report.matches[report.sessions[shown.front()].matches.front()].date)) +
           "</text><text class=\"tick\" x=\"348\" y=\"126\" text-anchor=\"end\">" +
           htmlText(replay::shownDay(report.matches[report.sessions[shown.back()].matches.front()].date)) + "</text>";
    return svg + "</svg>";
}

}  // namespace

void sessionSection(const MatchReport& report, base::TextSink& page) {
    page += "<section id=\"session\"><h2>Latest session</h2>";
    // With no sessions the section closes early; everything below reads report.sessions.back().
    if (report.sessions.empty()) {
        page += "<p class=\"muted\">No dated matches, so no sessions.</p></section>\n";
        return;
    }
    // sessionView builds one entry per report.sessions entry, so view.sessions.back() belongs to
    // the same latest session.
    const SessionView view = sessionView(report);
    const MatchSession& latest = report.sessions.back();
    const SessionRatings& ratings = view.sessions.back();
    page += "<p>" + std::to_string(latest.matches.size()) + (latest.matches.size() == 1 ? " match" : " matches") +
            " from " + htmlText(shownDate(report.matches[latest.matches.front()].date)) + " to " +
            htmlText(shownDate(report.matches[latest.matches.back()].date)) + " (a gap of more than " +
            std::to_string(kSessionGap.count()) + " minutes starts a new session; " +
            std::to_string(report.sessions.size()) + " sessions in all)";
    if (view.player != nullptr) page += ", for " + nameHtml(view.player->name);
    page += ".</p>";
    std::vector<MatchResult> results;
    // Results are collected in session order, oldest first, as sessionRecord needs. The table
    // below reuses them by the same index i.
    for (const std::size_t m : latest.matches) results.push_back(resultOf(report.matches[m], m, view.player));
    // The record and mean lines appear only when a player was chosen; otherwise the table alone
    // follows.
    if (view.player != nullptr) {
        page += "<p id=\"session-record\">For " + nameHtml(view.player->name) + ": " +
                htmlText(recordText(sessionRecord(results))) + ".</p>";
        page += "<p class=\"figure\" id=\"session-mean\">Session mean <strong>" + optionalFixed2(ratings.mean) +
                "</strong> against <strong>" + optionalFixed2(view.overallMean) + "</strong> over all sessions.</p>";
    }
    page +=
        "<div class=\"scroll\"><table class=\"cards\"><thead><tr><th>Time</th><th>Arena</th><th>Size</th>"
        "<th>Score</th><th>Result</th><th>Rating</th></tr></thead><tbody>";
    // The `i-- > 0` test walks from size−1 down to 0 without an unsigned wrap. A three-match
    // session gives i = 2, 1, 0.
    for (std::size_t i = latest.matches.size(); i-- > 0;) {  // newest first, as the rest of the page
        const std::size_t m = latest.matches[i];
        const MatchRecord& match = report.matches[m];
        // Match anchors are numbered from one, so match index 4 links to #match-5.
        page += "<tr><td class=\"name\"><a href=\"#match-" + std::to_string(m + 1) + "\">" +
                htmlText(shownDate(match.date)) + "</a></td><td data-label=\"Arena\">" + htmlText(arenaText(match)) +
                "</td><td data-label=\"Size\">" + teamSizeText(match.teamSize) + "</td><td data-label=\"Score\">" +
                std::to_string(match.score[0]) + " – " + std::to_string(match.score[1]) +
                "</td><td data-label=\"Result\">" + resultWord(results[i]) + "</td><td data-label=\"Rating\">" +
                (ratings.ratings[i] ? fixed2(*ratings.ratings[i]) : std::string("–")) + "</td></tr>";
    }
    page += "</tbody></table></div>" + sessionChart(report, view) + "</section>\n";
}

}  // namespace korvel::report
