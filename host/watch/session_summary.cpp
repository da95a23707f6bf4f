// The session's player is found by the key the session sums players under, so a renamed player stays one.
#include "host/watch/session_summary.h"

#include "host/report/page_format.h"
#include "host/report/player_history.h"

namespace korvel::watch {

SessionSummary summarize(const SessionView& session) {
    SessionSummary summary;
    for (const SessionPlayer& player : session.players)
        if (summary.player == nullptr || player.matches > summary.player->matches) summary.player = &player;
    std::vector<report::MatchResult> results;
    for (const report::MatchRecord& match : session.recent) {
        report::MatchResult result = report::MatchResult::Absent;
        for (const report::PlayerLine& line : match.players) {
            if (summary.player != nullptr && line.rated && line.person().text() == summary.player->key)
                result = report::resultFor(match, line);
        }
        summary.results.push_back(result);
    }
    summary.record = report::sessionRecord(summary.results);
    return summary;
}

std::string recordLine(const SessionSummary& summary) {
    if (summary.player == nullptr) return {};
    return "For " + summary.player->name + ": " + report::recordText(summary.record) + ".";
}

std::string shownWhen(const report::MatchRecord& match) { return report::shownDate(match.date); }

std::string shownArena(const report::MatchRecord& match) { return report::arenaText(match); }

}  // namespace korvel::watch
