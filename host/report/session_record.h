// A player's results over a session in words: wins, losses and draws, and the run the latest matches make.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/report/match_record.h"

namespace korvel::report {

enum class MatchResult { Absent, Win, Loss, Draw };

// The result for the team the line's player was on.
MatchResult resultFor(const MatchRecord& match, const PlayerLine& line);
// "win", "loss", "draw"; "–" when the player was not in the match.
const char* resultWord(MatchResult result);

struct SessionRecord {
    std::size_t wins = 0, losses = 0, draws = 0;
    MatchResult streakOf = MatchResult::Absent;  // the result of the newest match played
    std::size_t streak = 0;                      // how many played matches in a row, newest back, have it
};

// Over results oldest first; matches the player was not in are passed over.
SessionRecord sessionRecord(const std::vector<MatchResult>& oldestFirst);
// "3 wins, 1 loss and 1 draw; 2 wins in a row", "1 win; the last match a win", "no match played".
std::string recordText(const SessionRecord& record);

}  // namespace korvel::report
