// Figures that do not lean on the match's own result: each team judged by its players' ratings in
// their other matches, and how well a player's ratings in half of their matches foretell the other half.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "host/report/match_record.h"

namespace korvel::report {

inline constexpr std::size_t kHeldOutMinimumMatches = 10;    // fewer and no figure is given
inline constexpr std::size_t kSplitHalfMinimumMatches = 20;  // a player's rated matches for the split-half figure
inline constexpr std::size_t kSplitHalfMinimumPlayers = 3;   // fewer gives no correlation to speak of

struct HeldOutMeasure {
    std::optional<double> accuracy;  // winner's team value above the loser's; equal values count a half
    std::optional<double> auc;       // winners' team values against losers', as Mann-Whitney's U over P·N
};

struct HeldOutFigures {
    // Decided counted matches where each team has a player rated in another counted match.
    std::size_t matches = 0;
    HeldOutMeasure rating;                    // team value: mean over those players of their mean rating elsewhere
    HeldOutMeasure goals;                     // the same with goals per match elsewhere
    std::size_t splitHalfPlayers = 0;         // players with kSplitHalfMinimumMatches rated counted matches
    std::optional<double> ratingReliability;  // odd against even matches, Spearman-Brown corrected
    std::optional<double> goalsReliability;
};

// `matches` newest first, as the report keeps them; only matches whose players are all known count.
// Players are told apart by playerKey; bots are left out.
HeldOutFigures computeHeldOutFigures(const std::vector<MatchRecord>& matches);

}  // namespace korvel::report
