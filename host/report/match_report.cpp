// Match order (newest first by header date, undated last) and everything derived from it.
#include "host/report/match_report.h"

#include <algorithm>
#include <optional>

#include "host/report/match_date.h"

namespace korvel::report {

MatchReport buildMatchReport(std::vector<MatchRecord> matches, std::vector<FileError> errors,
                             const std::vector<std::string>& wanted) {
    struct Keyed {
        std::optional<std::string> date;
        MatchRecord record;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(matches.size());
    for (MatchRecord& match : matches) keyed.push_back({sortableDate(match.date), std::move(match)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.date.has_value() != b.date.has_value()) return a.date.has_value();
        if (a.date != b.date) return *a.date > *b.date;
        return a.record.file < b.record.file;
    });

    MatchReport report;
    report.matches.reserve(keyed.size());
    for (Keyed& entry : keyed) {
        if (entry.date) {
            if (report.lastDate.empty()) report.lastDate = *entry.date;
            report.firstDate = *entry.date;
        }
        report.matches.push_back(std::move(entry.record));
    }
    report.errors = std::move(errors);
    report.players = buildPlayerHistories(report.matches, wanted);
    report.trust = computeTrustFigures(report.matches);
    return report;
}

}  // namespace korvel::report
