// How far the rating can be trusted over a set of matches: agreement with results and in-game scores.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "host/report/match_record.h"

namespace korvel::report {

struct TrustFigures {
    std::size_t decided = 0;              // matches with unequal team scores and a rated player on each team
    std::size_t winnerHigher = 0;         // of those, the winners' mean rating is strictly above the losers'
    std::size_t withScores = 0;           // matches with two or more rated players, every one with an in-game score
    std::size_t topRatedIsTopScorer = 0;  // of those, a player with the highest rating has the highest score
    std::size_t rankedPlayers = 0;        // rated player lines in the matches `withScores` counts
    std::optional<double> spearman;       // rank correlation of rating and score over those lines
    std::size_t leftOut = 0;              // matches not counted: their players are not all known
};

TrustFigures computeTrustFigures(const std::vector<MatchRecord>& matches);

}  // namespace korvel::report
