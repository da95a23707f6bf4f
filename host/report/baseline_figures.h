// The trust figures beside simpler yardsticks: each figure worked out for the rating, for goals alone
// and for the game's own points, on the same matches, with a bootstrap interval over whole matches.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/report/bootstrap.h"
#include "host/report/match_record.h"

namespace korvel::report {

enum class Measure { Rating, Goals, Score };
inline constexpr std::array<Measure, 3> kMeasures = {Measure::Rating, Measure::Goals, Measure::Score};

// "rating", "goals", "score": the names report.json uses.
std::string_view measureName(Measure measure);
double measureOf(const PlayerLine& line, Measure measure);

struct Estimate {
    std::optional<double> value;       // over the matches themselves; nothing when there were none
    std::optional<Interval> interval;  // 95%, over the resamples where the figure exists
    std::size_t hits = 0;              // for a share: the matches counted in it
};

struct BaselineFigures {
    std::size_t counted = 0;  // matches whose players are all known; the only ones used here
    std::size_t leftOut = 0;  // matches whose players are not all known
    // Decided matches with a rated player on each team, every rated player with an in-game score: the
    // share where the winners' mean of the measure is strictly above the losers'. By rating, goals, score.
    std::size_t winnerMatches = 0;
    std::array<Estimate, 3> winnerHigher;
    // Matches with two or more rated players, all with a score: the share where a player with the most
    // of the measure has the top score. By rating and goals (by score it is so by definition).
    std::size_t topMatches = 0;
    std::array<Estimate, 2> topIsTopScorer;
    // Spearman's correlation of the measure with the score over those matches' rated lines.
    std::size_t rankedLines = 0;
    std::array<Estimate, 2> spearmanWithScore;
    std::uint64_t seed = kBootstrapSeed;
    std::size_t resamples = kBootstrapResamples;
};

// Resample r draws matches from those counted (in the given order) through MatchResampler; the resamples
// are shared out over `workers` threads in blocks, with the same figures at any count.
BaselineFigures computeBaselineFigures(const std::vector<MatchRecord>& matches, std::uint64_t seed = kBootstrapSeed,
                                       std::size_t resamples = kBootstrapResamples, std::size_t workers = 1);

}  // namespace korvel::report
