// The trust figures: ratings compared by their values (not their texts), bots counted as the overlay rates them.
#include "host/report/trust_figures.h"

#include <algorithm>

#include "host/report/rank_correlation.h"

namespace korvel::report {
namespace {

// True when the winners' mean rating is strictly higher; nothing when a team has no rated player.
std::optional<bool> winnerRatedHigher(const MatchRecord& match) {
    // Index 0 and 1 are the two playing teams.
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    for (const PlayerLine& line : match.players) {
        if (!line.rated || (line.team != 0 && line.team != 1)) continue;
        sum[line.team] += line.ratingValue;
        ++count[line.team];
    }
    if (count[0] == 0 || count[1] == 0) return std::nullopt;
    // This is only reached when winner() is 0 or 1, as the caller checks, so 1 − winner is the
    // other team. Equal means yield false, not nothing.
    const int winner = match.winner();
    const int loser = 1 - winner;
    return sum[winner] / count[winner] > sum[loser] / count[loser];
}

std::vector<const PlayerLine*> ratedLines(const MatchRecord& match) {
    std::vector<const PlayerLine*> lines;
    for (const PlayerLine& line : match.players) {
        if (line.rated) lines.push_back(&line);
    }
    return lines;
}

// Lines must be non-empty because of front(); the caller passes at least two. It is true when one
// line holds both the top rating and the top score. With two lines tied on top rating, it is
// enough that one of them has the top score.
bool topRatedHasTopScore(const std::vector<const PlayerLine*>& lines) {
    float topRating = lines.front()->ratingValue;
    std::int32_t topScore = lines.front()->score;
    for (const PlayerLine* line : lines) {
        topRating = std::max(topRating, line->ratingValue);
        topScore = std::max(topScore, line->score);
    }
    return std::any_of(lines.begin(), lines.end(), [&](const PlayerLine* line) {
        return line->ratingValue == topRating && line->score == topScore;
    });
}

}  // namespace

TrustFigures computeTrustFigures(const std::vector<MatchRecord>& matches) {
    TrustFigures figures;
    std::vector<double> ratings;
    std::vector<double> scores;
    for (const MatchRecord& match : matches) {
        // A match whose players are not all known enters no figure except leftOut.
        if (!match.playersKnown) {
            ++figures.leftOut;
            continue;
        }
        // A draw never counts as decided, but it can still count under withScores below.
        if (match.winner() >= 0) {
            if (const std::optional<bool> higher = winnerRatedHigher(match)) {
                ++figures.decided;
                if (*higher) ++figures.winnerHigher;
            }
        }
        const std::vector<const PlayerLine*> lines = ratedLines(match);
        if (lines.size() < 2) continue;
        // One rated line without a score drops the whole match, so ratings and scores are pushed
        // in pairs and stay aligned for the correlation.
        if (!std::all_of(lines.begin(), lines.end(), [](const PlayerLine* line) { return line->hasScore; })) continue;
        ++figures.withScores;
        if (topRatedHasTopScore(lines)) ++figures.topRatedIsTopScorer;
        for (const PlayerLine* line : lines) {
            ratings.push_back(line->ratingValue);
            scores.push_back(line->score);
        }
    }
    // This is the number of lines pushed across all withScores matches.
    figures.rankedPlayers = ratings.size();
    figures.spearman = spearmanCorrelation(ratings, scores);
    return figures;
}

}  // namespace korvel::report
