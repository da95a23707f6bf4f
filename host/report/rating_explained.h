// The rating in a player's words: what raises and lowers each half, and examples from the report's own matches.
#pragma once

#include "host/base/text_sink.h"
#include "host/report/match_report.h"

namespace korvel::report {

// The report's "What the rating means": the two halves with the model's own figures (worked out by the
// model, not written down), a line of these matches where goals came with a low rating, and the mean
// per team size over these matches.
void ratingExplainedSection(const MatchReport& report, base::TextSink& page);

// A match page's table of each rated player's two halves, each beside the counts that made it.
void ratingHalvesTable(const MatchRecord& match, base::TextSink& page);

// The other team's goals and shots as the overlay totals them for a player of `team`: every line on it.
struct AgainstTotals {
    std::int32_t goals = 0;
    std::int32_t shots = 0;
};
AgainstTotals againstTotals(const MatchRecord& match, std::int32_t team);

}  // namespace korvel::report
