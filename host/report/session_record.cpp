// Counting and wording only; which player a session is about is the caller's choice.
#include "host/report/session_record.h"

#include "host/base/counted.h"
#include "host/base/team.h"

namespace korvel::report {

// A line off the playing teams is Absent whatever the match's outcome. A negative winner() is read
// as a draw. Otherwise the line's team is compared with the winner.
MatchResult resultFor(const MatchRecord& match, const PlayerLine& line) {
    if (!base::onPlayingTeam(line.team)) return MatchResult::Absent;
    if (match.winner() < 0) return MatchResult::Draw;
    return match.winner() == line.team ? MatchResult::Win : MatchResult::Loss;
}

// Absent, and any value not listed in the switch, falls through to the dash.
const char* resultWord(MatchResult result) {
    switch (result) {
        case MatchResult::Win: return "win";
        case MatchResult::Loss: return "loss";
        case MatchResult::Draw: return "draw";
        case MatchResult::Absent: break;
    }
    return "–";
}

// Absent results are skipped before the streak step, so a match the player missed neither counts
// nor breaks a run.
SessionRecord sessionRecord(const std::vector<MatchResult>& oldestFirst) {
    SessionRecord record;
    for (const MatchResult result : oldestFirst) {
        if (result == MatchResult::Absent) continue;
        record.wins += result == MatchResult::Win ? 1 : 0;
        record.losses += result == MatchResult::Loss ? 1 : 0;
        record.draws += result == MatchResult::Draw ? 1 : 0;
        // A result equal to the previous played one extends the run; any other restarts it at 1.
        // Because input is oldest first, the run left at the end is the newest. For example, Win,
        // Loss, Absent, Win, Win gives 2 wins, 1 loss, streakOf Win, streak 2.
        record.streak = result == record.streakOf ? record.streak + 1 : 1;
        record.streakOf = result;
    }
    return record;
}

std::string recordText(const SessionRecord& record) {
    // streak stays 0 only when no played result was seen, which covers both empty input and
    // all-Absent input.
    if (record.streak == 0) return "no match played";
    std::vector<std::string> parts;
    if (record.wins > 0) parts.push_back(base::counted(record.wins, "win"));
    if (record.losses > 0) parts.push_back(base::counted(record.losses, "loss", "losses"));
    if (record.draws > 0) parts.push_back(base::counted(record.draws, "draw"));
    std::string text;
    // The first part is bare, the last is preceded by " and ", and the rest by ", ". Three parts
    // give "3 wins, 1 loss and 1 draw"; two give "2 wins and 1 draw".
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : (i + 1 == parts.size() ? " and " : ", ")) + parts[i];
    const char* word = resultWord(record.streakOf);
    // With a run of one, the streak clause names the last result, so the count form is only used
    // from two on.
    if (record.streak == 1) return text + "; the last match a " + word;
    // Only "loss" has an irregular plural; "win" and "draw" just take an "s", as in "2 losses in a
    // row" or "3 draws in a row".
    const std::string plural = record.streakOf == MatchResult::Loss ? "losses" : std::string(word) + "s";
    return text + "; " + std::to_string(record.streak) + " " + plural + " in a row";
}

}  // namespace korvel::report
