// The session's player is found by the key the session sums players under, so a renamed player stays one.
#include "host/watch/session_summary.h"

#include <algorithm>

#include "host/report/page_format.h"
#include "host/report/player_history.h"

namespace korvel::watch {

namespace {

std::vector<report::MatchResult> resultsOf(const SessionView& session, const SessionPlayer& player) {
    std::vector<report::MatchResult> results;
    for (const report::MatchRecord& match : session.recent) {
        report::MatchResult result = report::MatchResult::Absent;
        for (const report::PlayerLine& line : match.players)
            if (line.rated && line.person().text() == player.key) result = report::resultFor(match, line);
        results.push_back(result);
    }
    return results;
}

}  // namespace

SessionSummary summarize(const SessionView& session) {
    SessionSummary summary;
    std::size_t most = 0;
    for (const SessionPlayer& player : session.players) most = std::max(most, player.matches);
    // Those in most matches; when they did not all fare alike (two sides of one match), whose session it
    // is cannot be told, and no record is given.
    for (const SessionPlayer& player : session.players) {
        if (player.matches != most) continue;
        std::vector<report::MatchResult> results = resultsOf(session, player);
        if (summary.player == nullptr) {
            summary.player = &player;
            summary.results = std::move(results);
        } else if (results != summary.results) {
            summary.player = nullptr;
            summary.results.clear();
            break;
        }
    }
    if (summary.results.empty()) summary.results.assign(session.recent.size(), report::MatchResult::Absent);
    summary.record = report::sessionRecord(summary.results);
    return summary;
}

}  // namespace korvel::watch
