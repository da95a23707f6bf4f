// The trust figures in plain words: each beside its yardsticks, and where a yardstick does as well.
#include <cmath>

#include "host/report/page_format.h"
#include "host/report/page_sections.h"

namespace korvel::report {
namespace {

// The result is empty when there is no interval. `share` picks percent text for shares and two
// decimals for correlations.
std::string intervalText(const Estimate& estimate, bool share) {
    if (!estimate.interval) return "";
    const auto shown = [share](double value) { return share ? percent(value) : fixed2(value); };
    return " <span class=\"interval\">(" + shown(estimate.interval->low) + "–" + shown(estimate.interval->high) +
           ")</span>";
}

// A missing value shows a dash. Otherwise the cell reads as hits of `of`, the percent, and then
// the interval.
std::string shareCell(const char* label, const Estimate& estimate, std::size_t of) {
    if (!estimate.value) return std::string("<td data-label=\"") + label + "\">–</td>";
    return std::string("<td data-label=\"") + label + "\">" + std::to_string(estimate.hits) + " of " +
           std::to_string(of) + " · <strong>" + percent(*estimate.value) + "</strong>" + intervalText(estimate, true) +
           "</td>";
}

std::string valueCell(const char* label, const Estimate& estimate) {
    if (!estimate.value) return std::string("<td data-label=\"") + label + "\">–</td>";
    return std::string("<td data-label=\"") + label + "\"><strong>" + fixed2(*estimate.value) + "</strong>" +
           intervalText(estimate, false) + "</td>";
}

// Plain words for a row: which yardsticks do as well as the rating or better.
std::string verdict(const char* figure, const Estimate& rating, const Estimate& goals, const Estimate* score) {
    // A row with no rating value gives no list item at all.
    if (!rating.value) return "";
    std::string better;
    // Ties count for the yardstick. With a rating of 0.60, goals 0.60 and points 0.55, only "goals
    // alone" is named.
    if (goals.value && *goals.value >= *rating.value) better = "goals alone";
    if (score != nullptr && score->value && *score->value >= *rating.value)
        better += std::string(better.empty() ? "" : " and ") + "the game's points";
    // When no yardstick matches the rating, the wording names the game's points only if a points
    // estimate was passed.
    if (better.empty())
        return "<li>" + std::string(figure) + ": the rating does better than goals alone" +
               (score != nullptr ? " and the game's points" : "") + ".</li>";
    return "<li>" + std::string(figure) + ": " + better + " " + "do as well as the rating or better.</li>";
}

void heldOutPart(const HeldOutFigures& heldOut, base::TextSink& page) {
    page += "<h3>Judged without the match's own result</h3><p id=\"held-out\">";
    // Below the minimum, the text gives the qualifying count against the number needed. Otherwise
    // it gives the accuracy and AUC for the rating and for goals per match.
    if (heldOut.matches < kHeldOutMinimumMatches) {
        page += "Too few players seen in more than one match: " + std::to_string(heldOut.matches) +
                (heldOut.matches == 1 ? " match qualifies" : " matches qualify") + ", and " +
                std::to_string(kHeldOutMinimumMatches) + " are needed.";
    } else {
        page += "Over " + std::to_string(heldOut.matches) +
                " decided matches where each team has a player seen in other matches, the team whose players rate "
                "higher in their <em>other</em> matches won <strong>" +
                percent(*heldOut.rating.accuracy) + "</strong> of them (AUC " + fixed2(*heldOut.rating.auc) +
                "); by goals per match in other matches, " + percent(*heldOut.goals.accuracy) + " (AUC " +
                fixed2(*heldOut.goals.auc) + ").";
    }
    page += "</p><p id=\"split-half\">";
    // The rating reliability decides the branch; a missing goals reliability still shows as a
    // dash.
    if (heldOut.ratingReliability) {
        page += "Split-half reliability over " + std::to_string(heldOut.splitHalfPlayers) + " players with at least " +
                std::to_string(kSplitHalfMinimumMatches) + " matches (odd against even matches, Spearman–Brown " +
                "corrected): rating <strong>" + fixed2(*heldOut.ratingReliability) + "</strong>, goals per match " +
                (heldOut.goalsReliability ? fixed2(*heldOut.goalsReliability) : std::string("–")) + ".";
    } else {
        page += "No split-half reliability: " + std::to_string(heldOut.splitHalfPlayers) +
                (heldOut.splitHalfPlayers == 1 ? " player has" : " players have") + " at least " +
                std::to_string(kSplitHalfMinimumMatches) + " matches, and " + std::to_string(kSplitHalfMinimumPlayers) +
                " are needed.";
    }
    page += "</p>";
}

}  // namespace

void trustSection(const MatchReport& report, base::TextSink& page) {
    // Each figure array holds the rating at index 0, goals alone at 1 and the game's points at 2,
    // matching the columns.
    const BaselineFigures& f = report.figures;
    page +=
        "<section id=\"trust\"><h2>How far to trust the number</h2><p>Each figure is worked out for the rating "
        "and, on the same matches, for two simpler yardsticks: goals alone and the game's own points. In "
        "brackets, a 95% interval from " +
        std::to_string(f.resamples) + " resamples of whole matches (" + std::string(kBootstrapGenerator) + ", seed " +
        std::to_string(f.seed) + ").</p>";
    page +=
        "<div class=\"scroll\"><table class=\"figures cards\"><thead><tr><th>Figure</th><th>Rating</th>"
        "<th>Goals alone</th><th>Game's points</th></tr></thead><tbody>";
    page += "<tr id=\"winner-higher\"><td class=\"name\">Winning team's mean is higher, of " +
            std::to_string(f.winnerMatches) + " decided matches</td>" +
            shareCell("Rating", f.winnerHigher[0], f.winnerMatches) +
            shareCell("Goals alone", f.winnerHigher[1], f.winnerMatches) +
            shareCell("Game's points", f.winnerHigher[2], f.winnerMatches) + "</tr>";
    // This row and the next compare against the game's points, so that column gets a fixed note
    // instead of an estimate.
    page += "<tr id=\"top-scorer\"><td class=\"name\">Top of the match has the top points, of " +
            std::to_string(f.topMatches) + " matches</td>" + shareCell("Rating", f.topIsTopScorer[0], f.topMatches) +
            shareCell("Goals alone", f.topIsTopScorer[1], f.topMatches) +
            "<td class=\"muted\" data-label=\"Game's points\">the measure itself</td></tr>";
    page += "<tr id=\"spearman\"><td class=\"name\">Rank correlation with the game's points, over " +
            std::to_string(f.rankedLines) + " player lines</td>" + valueCell("Rating", f.spearmanWithScore[0]) +
            valueCell("Goals alone", f.spearmanWithScore[1]) +
            "<td class=\"muted\" data-label=\"Game's points\">the measure itself</td></tr>";
    page += "</tbody></table></div><ul id=\"verdict\">";
    // Only the winner row passes a points estimate; the other rows pass null, so their verdicts
    // leave the game's points out.
    page += verdict("Winning team higher", f.winnerHigher[0], f.winnerHigher[1], &f.winnerHigher[2]);
    page += verdict("Top of the match", f.topIsTopScorer[0], f.topIsTopScorer[1], nullptr);
    page += verdict("Rank correlation", f.spearmanWithScore[0], f.spearmanWithScore[1], nullptr);
    page +=
        "</ul><p class=\"muted\">Goals decide the winner, so the first row flatters any measure that counts "
        "goals; the figure below does not look at the match it judges.</p>";
    heldOutPart(report.heldOut, page);
    // The left-out note appears only when some match was dropped, worded in the singular for one.
    if (f.leftOut > 0) {
        page += "<p class=\"muted\" id=\"left-out\">" + std::to_string(f.leftOut) +
                (f.leftOut == 1 ? " match is" : " matches are") +
                " left out of these figures: their players are not all known (the network stream could not be "
                "decoded, or was not read, and the header lists fewer players than two full teams).</p>";
    }
    page += "</section>\n";
}

}  // namespace korvel::report
