// Leave-one-match-out means from each player's totals: (total - this match) / (matches - 1).
#include "host/report/held_out_figures.h"

#include <map>
#include <numeric>
#include <set>
#include <string>

#include "host/base/team.h"
#include "host/report/player_history.h"
#include "host/report/rank_correlation.h"
#include "host/report/weighted_spearman.h"

namespace korvel::report {
namespace {

// Holds running sums for one player. ratings and goalsSeen keep the per-match values oldest first
// for the split-half figure.
struct Totals {
    double rating = 0;
    double goals = 0;
    std::size_t matches = 0;
    std::vector<double> ratings;  // oldest first
    std::vector<double> goalsSeen;
};

struct KeyedLine {
    std::string key;
    const PlayerLine* line;
};

// Rated team players of the `m`th match, one line per person (a person on a second line is left out).
std::vector<KeyedLine> keyedLines(const MatchRecord& match, std::size_t m) {
    std::vector<KeyedLine> lines;
    std::set<std::string> seen;
    for (const PlayerLine& line : match.players) {
        if (!line.rated || line.bot || !base::onPlayingTeam(line.team)) continue;
        std::string key = playerKey(line, m);
        // A later line with a key already seen is skipped, so a person counts once per match in
        // both passes.
        if (!seen.insert(key).second) continue;
        lines.push_back({std::move(key), &line});
    }
    return lines;
}

std::optional<double> auc(const std::vector<double>& winners, const std::vector<double>& losers) {
    // Ties get averaged ranks, and the winners' rank sum minus its least possible value P(P+1)/2
    // gives U. For example, winners {3,4} and losers {1,2} give a rank sum of 7, and (7-3)/(2*2) =
    // 1.
    if (winners.empty() || losers.empty()) return std::nullopt;
    std::vector<double> all = winners;
    all.insert(all.end(), losers.begin(), losers.end());
    const std::vector<double> ranks = averageRanks(all);
    const double positives = static_cast<double>(winners.size());
    const double rankSum =
        std::accumulate(ranks.begin(), ranks.begin() + static_cast<std::ptrdiff_t>(winners.size()), 0.0);
    return (rankSum - positives * (positives + 1) / 2) / (positives * static_cast<double>(losers.size()));
}

// Mean of the 1st, 3rd, ... values against the mean of the 2nd, 4th, ..., over players; r corrected
// to the whole length as 2r / (1 + r).
std::optional<double> splitHalf(const std::vector<const std::vector<double>*>& series) {
    // Callers pass only players with at least kSplitHalfMinimumMatches values, so neither half's
    // divisor is zero. Five values give an odd half of three and an even half of two.
    if (series.size() < kSplitHalfMinimumPlayers) return std::nullopt;
    std::vector<double> odd, even;
    for (const std::vector<double>* values : series) {
        double sums[2] = {0, 0};
        for (std::size_t i = 0; i < values->size(); ++i) sums[i % 2] += (*values)[i];
        odd.push_back(sums[0] / static_cast<double>((values->size() + 1) / 2));
        even.push_back(sums[1] / static_cast<double>(values->size() / 2));
    }
    const std::optional<double> r = weightedPearson(odd, even, std::vector<double>(odd.size(), 1.0));
    // The correction needs r above -1. For example, r = 0.5 gives 1/1.5, about 0.667.
    if (!r || *r <= -1) return std::nullopt;
    return 2 * *r / (1 + *r);
}

}  // namespace

HeldOutFigures computeHeldOutFigures(const std::vector<MatchRecord>& matches) {
    std::map<std::string, Totals, std::less<>> totals;
    // The matches are newest first, so walking from the end pushes each player's values oldest
    // first.
    for (std::size_t m = matches.size(); m-- > 0;) {  // oldest first
        if (!matches[m].playersKnown) continue;
        for (const KeyedLine& keyed : keyedLines(matches[m], m)) {
            Totals& player = totals[keyed.key];
            player.rating += keyed.line->ratingValue;
            player.goals += keyed.line->goals;
            ++player.matches;
            player.ratings.push_back(keyed.line->ratingValue);
            player.goalsSeen.push_back(keyed.line->goals);
        }
    }

    HeldOutFigures figures;
    std::vector<double> winners[2], losers[2];  // by rating, by goals
    double agree[2] = {0, 0};
    for (std::size_t m = 0; m < matches.size(); ++m) {
        const MatchRecord& match = matches[m];
        const int winner = match.winner();
        if (!match.playersKnown || winner < 0) continue;
        double sum[2][2] = {{0, 0}, {0, 0}};  // [measure][team]
        int count[2] = {0, 0};
        for (const KeyedLine& keyed : keyedLines(match, m)) {
            // Both passes use the same matches and keyedLines, so every key here was stored in the
            // first pass.
            const Totals& player = totals.find(keyed.key)->second;
            // A player seen in only this match has no other matches to average, so they leave
            // their team's mean. A team left with no players makes the match skipped.
            if (player.matches < 2) continue;
            const double others = static_cast<double>(player.matches - 1);
            // This is the leave-one-out mean. Ratings totalling 30 over 4 matches, with 6 here,
            // give (30-6)/3 = 8.
            sum[0][keyed.line->team] += (player.rating - keyed.line->ratingValue) / others;
            sum[1][keyed.line->team] += (player.goals - keyed.line->goals) / others;
            ++count[keyed.line->team];
        }
        if (count[0] == 0 || count[1] == 0) continue;
        ++figures.matches;
        for (int measure = 0; measure < 2; ++measure) {
            const double win = sum[measure][winner] / count[winner];
            const double lose = sum[measure][1 - winner] / count[1 - winner];
            // An equal value scores a half, as tied ranks do in auc.
            agree[measure] += win > lose ? 1.0 : (win == lose ? 0.5 : 0.0);
            winners[measure].push_back(win);
            losers[measure].push_back(lose);
        }
    }
    // Below the minimum, accuracy and auc stay empty for both measures.
    if (figures.matches >= kHeldOutMinimumMatches) {
        HeldOutMeasure* measures[2] = {&figures.rating, &figures.goals};
        for (int measure = 0; measure < 2; ++measure) {
            measures[measure]->accuracy = agree[measure] / static_cast<double>(figures.matches);
            measures[measure]->auc = auc(winners[measure], losers[measure]);
        }
    }

    std::vector<const std::vector<double>*> ratings, goals;
    // The map is ordered by key, so the players enter both correlations in the same order.
    for (const auto& [key, player] : totals) {
        if (player.matches < kSplitHalfMinimumMatches) continue;
        ratings.push_back(&player.ratings);
        goals.push_back(&player.goalsSeen);
    }
    figures.splitHalfPlayers = ratings.size();
    figures.ratingReliability = splitHalf(ratings);
    figures.goalsReliability = splitHalf(goals);
    return figures;
}

}  // namespace korvel::report
