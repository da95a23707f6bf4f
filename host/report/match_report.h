// The whole report's contents: matches in page order, players, trust figures and unreadable files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/report/baseline_figures.h"
#include "host/report/held_out_figures.h"
#include "host/report/match_record.h"
#include "host/report/match_sessions.h"
#include "host/report/player_history.h"

namespace korvel::report {

struct MatchReport {
    std::vector<MatchRecord> matches;  // newest first; undated ones last, by file name
    std::vector<FileError> errors;     // files that could not be read, in the order met
    std::vector<PlayerHistory> players;
    BaselineFigures figures;  // the trust figures, beside goals alone and the game's points
    HeldOutFigures heldOut;
    std::vector<MatchSession> sessions;  // oldest first; indices into `matches`
    std::string firstDate;               // oldest and newest dates as "YYYY-MM-DD HH:MM:SS"; empty when none is dated
    std::string lastDate;
};

// Newest first by header date; undated ones last, by file name.
void orderMatches(std::vector<MatchRecord>& matches);

// Orders the matches and derives players and trust figures; `wanted` as in buildPlayerHistories. With
// more than one worker the trust figures' resamples are drawn on a thread of their own meanwhile.
MatchReport buildMatchReport(std::vector<MatchRecord> matches, std::vector<FileError> errors,
                             const std::vector<std::string>& wanted, std::size_t workers = 1);

}  // namespace korvel::report
