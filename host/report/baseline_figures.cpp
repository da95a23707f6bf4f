// Each counted match is boiled down once to what the figures need, so a resample only weighs matches.
#include "host/report/baseline_figures.h"

#include <algorithm>

#include "host/base/ordered_work.h"
#include "host/base/team.h"
#include "host/report/rank_correlation.h"
#include "host/report/weighted_spearman.h"

namespace korvel::report {
namespace {

// Holds what each test found for one match, worked out once. inWinner and inTop decide whether the
// match enters each share at all. winnerHigher (indexed like kMeasures) and top (rating, goals)
// hold the outcomes.
struct MatchFacts {
    bool inWinner = false;
    std::array<bool, 3> winnerHigher{};
    bool inTop = false;
    std::array<bool, 2> top{};
};

// Keeps every line with `rated` set, whatever its team. The pointers point into match.players, so
// the match must outlive the result.
std::vector<const PlayerLine*> ratedTeamLines(const MatchRecord& match) {
    std::vector<const PlayerLine*> lines;
    for (const PlayerLine& line : match.players) {
        if (line.rated) lines.push_back(&line);
    }
    return lines;
}

// This is true for an empty list.
bool allScored(const std::vector<const PlayerLine*>& lines) {
    return std::all_of(lines.begin(), lines.end(), [](const PlayerLine* line) { return line->hasScore; });
}

// Callers reach this only when bothTeamsRated holds and winner() is 0 or 1, so neither count is
// zero. The comparison is strict: with winners rated 2 and 4 (mean 3) against losers' mean 3, the
// result is false.
bool teamMeanHigherForWinner(const MatchRecord& match, const std::vector<const PlayerLine*>& lines, Measure measure) {
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    for (const PlayerLine* line : lines) {
        if (!base::onPlayingTeam(line->team)) continue;
        sum[line->team] += measureOf(*line, measure);
        ++count[line->team];
    }
    const int winner = match.winner();
    return sum[winner] / count[winner] > sum[1 - winner] / count[1 - winner];
}

bool bothTeamsRated(const std::vector<const PlayerLine*>& lines) {
    bool team[2] = {false, false};
    for (const PlayerLine* line : lines) {
        if (base::onPlayingTeam(line->team)) team[line->team] = true;
    }
    return team[0] && team[1];
}

// Callers pass two or more lines, so front() exists. The result is true when one player holds both
// the highest measure and the highest score. For example, ratings 5 and 7 with scores 300 and 200
// give false. Among tied top values, any one with the top score is enough.
bool topOfMeasureHasTopScore(const std::vector<const PlayerLine*>& lines, Measure measure) {
    double top = measureOf(*lines.front(), measure);
    std::int32_t topScore = lines.front()->score;
    for (const PlayerLine* line : lines) {
        top = std::max(top, measureOf(*line, measure));
        topScore = std::max(topScore, line->score);
    }
    return std::any_of(lines.begin(), lines.end(), [&](const PlayerLine* line) {
        return measureOf(*line, measure) == top && line->score == topScore;
    });
}

MatchFacts factsOf(const MatchRecord& match) {
    MatchFacts facts;
    const std::vector<const PlayerLine*> lines = ratedTeamLines(match);
    const bool scored = allScored(lines);
    // A negative winner() marks an undecided match. The team indexing in teamMeanHigherForWinner
    // needs 0 or 1.
    if (match.winner() >= 0 && scored && bothTeamsRated(lines)) {
        facts.inWinner = true;
        for (std::size_t m = 0; m < kMeasures.size(); ++m)
            facts.winnerHigher[m] = teamMeanHigherForWinner(match, lines, kMeasures[m]);
    }
    // facts.top has two entries, so only rating and goals are tested.
    if (lines.size() >= 2 && scored) {
        facts.inTop = true;
        for (std::size_t m = 0; m < facts.top.size(); ++m) facts.top[m] = topOfMeasureHasTopScore(lines, kMeasures[m]);
    }
    return facts;
}

// What the resamples gave for each figure, in resample order.
struct ResampleDraws {
    std::array<std::vector<double>, 3> winner;
    std::array<std::vector<double>, 2> top;
    std::array<std::vector<double>, 2> spearman;

    void append(const ResampleDraws& later) {
        for (std::size_t m = 0; m < 3; ++m)
            winner[m].insert(winner[m].end(), later.winner[m].begin(), later.winner[m].end());
        for (std::size_t m = 0; m < 2; ++m) {
            top[m].insert(top[m].end(), later.top[m].begin(), later.top[m].end());
            spearman[m].insert(spearman[m].end(), later.spearman[m].begin(), later.spearman[m].end());
        }
    }
};

// A share over the matches with weight; nothing when no weighted match is in it.
std::optional<double> share(const std::vector<MatchFacts>& facts, const std::vector<double>& weights,
                            bool MatchFacts::*in, const auto& hit) {
    // `in` picks the flag that admits a match, and weights[i] belongs to facts[i]. The total is
    // zero when no admitted match has weight, for example when none was drawn in a resample. That
    // case gives nothing rather than dividing by zero.
    double total = 0;
    double hits = 0;
    for (std::size_t i = 0; i < facts.size(); ++i) {
        if (!(facts[i].*in)) continue;
        total += weights[i];
        if (hit(facts[i])) hits += weights[i];
    }
    if (total == 0) return std::nullopt;
    return hits / total;
}

}  // namespace

std::string_view measureName(Measure measure) {
    switch (measure) {
        case Measure::Rating: return "rating";
        case Measure::Goals: return "goals";
        case Measure::Score: return "score";
    }
    // This is reached only for a value outside the enum's three cases.
    return "rating";
}

double measureOf(const PlayerLine& line, Measure measure) {
    switch (measure) {
        case Measure::Rating: return line.ratingValue;
        case Measure::Goals: return line.goals;
        case Measure::Score: return line.score;
    }
    return 0;
}

BaselineFigures computeBaselineFigures(const std::vector<MatchRecord>& matches, std::uint64_t seed,
                                       std::size_t resamples, std::size_t workers) {
    BaselineFigures figures;
    figures.seed = seed;
    figures.resamples = resamples;
    std::vector<MatchFacts> facts;
    // lineMatch and lineValues run in parallel. Entry i is a rated line from an inTop match, and
    // lineMatch[i] is that match's index in facts. A resample weights the line through this index.
    std::vector<std::size_t> lineMatch;             // counted match of each ranked line
    std::array<std::vector<double>, 3> lineValues;  // by measure
    for (const MatchRecord& match : matches) {
        if (!match.playersKnown) {
            ++figures.leftOut;
            continue;
        }
        facts.push_back(factsOf(match));
        // Only inTop matches give lines, so the correlation covers the same matches as the top
        // share.
        if (!facts.back().inTop) continue;
        for (const PlayerLine* line : ratedTeamLines(match)) {
            lineMatch.push_back(facts.size() - 1);
            for (std::size_t m = 0; m < kMeasures.size(); ++m) lineValues[m].push_back(measureOf(*line, kMeasures[m]));
        }
    }
    figures.counted = facts.size();
    figures.rankedLines = lineMatch.size();

    const auto winnerShare = [&](const std::vector<double>& weights, std::size_t m) {
        return share(facts, weights, &MatchFacts::inWinner, [m](const MatchFacts& f) { return f.winnerHigher[m]; });
    };
    const auto topShare = [&](const std::vector<double>& weights, std::size_t m) {
        return share(facts, weights, &MatchFacts::inTop, [m](const MatchFacts& f) { return f.top[m]; });
    };
    // Weight 1 for every match gives the point estimates over the matches as they are.
    const std::vector<double> once(facts.size(), 1.0);
    for (const MatchFacts& f : facts) {
        figures.winnerMatches += f.inWinner ? 1 : 0;
        figures.topMatches += f.inTop ? 1 : 0;
        for (std::size_t m = 0; m < 3; ++m) figures.winnerHigher[m].hits += f.inWinner && f.winnerHigher[m] ? 1 : 0;
        for (std::size_t m = 0; m < 2; ++m) figures.topIsTopScorer[m].hits += f.inTop && f.top[m] ? 1 : 0;
    }
    // The ranks are built once from the fixed values; each resample only ranks them again under
    // new weights.
    const std::array<WeightedRanks, 3> ranked = {WeightedRanks(lineValues[0]), WeightedRanks(lineValues[1]),
                                                 WeightedRanks(lineValues[2])};
    for (std::size_t m = 0; m < 3; ++m) figures.winnerHigher[m].value = winnerShare(once, m);
    for (std::size_t m = 0; m < 2; ++m) {
        figures.topIsTopScorer[m].value = topShare(once, m);
        // Rating and goals are each correlated with the score values at index 2, without weights.
        figures.spearmanWithScore[m].value = spearmanCorrelation(lineValues[m], lineValues[2]);
    }

    // Resamples first..end, each from the generator's own place, so blocks of them made apart and joined
    // in order give what one pass over all of them gives.
    const auto drawBlock = [&](std::size_t first, std::size_t end) {
        ResampleDraws draws;
        // The generator starts where resample `first` would begin, so the figures do not depend on
        // where blocks are cut.
        MatchResampler resampler(facts.size(), seed, first);
        std::vector<double> weights(facts.size());
        std::vector<double> lineWeights(lineMatch.size());
        std::vector<double> scoreRanks;
        std::array<std::vector<double>, 2> measureRanks;
        for (std::size_t r = first; r < end; ++r) {
            const std::vector<std::uint32_t>& counts = resampler.draw();
            // Draw counts become weights: a match drawn twice counts twice, and one not drawn
            // drops out.
            std::copy(counts.begin(), counts.end(), weights.begin());
            for (std::size_t i = 0; i < lineMatch.size(); ++i) lineWeights[i] = weights[lineMatch[i]];
            for (std::size_t m = 0; m < 3; ++m)
                if (const auto value = winnerShare(weights, m)) draws.winner[m].push_back(*value);
            ranked[2].rank(lineWeights, scoreRanks);  // once for both measures
            for (std::size_t m = 0; m < 2; ++m) {
                if (const auto value = topShare(weights, m)) draws.top[m].push_back(*value);
                ranked[m].rank(lineWeights, measureRanks[m]);
            }
            // Pearson over weighted ranks gives the weighted Spearman for both measures against
            // the score.
            const auto values = weightedPearsonPair({&measureRanks[0], &measureRanks[1]}, scoreRanks, lineWeights);
            for (std::size_t m = 0; m < 2; ++m)
                if (values[m]) draws.spearman[m].push_back(*values[m]);
        }
        return draws;
    };
    ResampleDraws all;
    // With no counted match there is nothing to draw, and every interval below comes out empty.
    if (!facts.empty()) {
        // There is at least one block and never more blocks than resamples. With 1000 resamples
        // and 8 workers, block b covers 1000*b/8 up to 1000*(b+1)/8, 125 resamples each. With 3
        // resamples and 8 workers, there are 3 blocks of one.
        const std::size_t blocks = std::max<std::size_t>(1, std::min(workers, resamples));
        base::forEachInOrder<ResampleDraws>(
            blocks, blocks,
            [&](std::size_t b) { return drawBlock(resamples * b / blocks, resamples * (b + 1) / blocks); },
            [&](std::size_t, ResampleDraws&& block) {
                all.append(block);
                return true;
            });
    }
    // The draws are moved, since nothing reads them afterwards.
    for (std::size_t m = 0; m < 3; ++m) figures.winnerHigher[m].interval = percentileInterval(std::move(all.winner[m]));
    for (std::size_t m = 0; m < 2; ++m) {
        figures.topIsTopScorer[m].interval = percentileInterval(std::move(all.top[m]));
        figures.spearmanWithScore[m].interval = percentileInterval(std::move(all.spearman[m]));
    }
    return figures;
}

}  // namespace korvel::report
