// Match order (newest first by header date, undated last) and everything derived from it.
#include "host/report/match_report.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "host/replay/match_date.h"

namespace korvel::report {

void orderMatches(std::vector<MatchRecord>& matches) {
    struct Keyed {
        std::optional<std::string> date;
        MatchRecord record;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(matches.size());
    for (MatchRecord& match : matches) keyed.push_back({replay::sortableDate(match.date), std::move(match)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.date.has_value() != b.date.has_value()) return a.date.has_value();
        if (a.date != b.date) return *a.date > *b.date;
        return a.record.file < b.record.file;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) matches[i] = std::move(keyed[i].record);
}

MatchReport buildMatchReport(std::vector<MatchRecord> matches, std::vector<FileError> errors,
                             const std::vector<std::string>& wanted, std::size_t workers) {
    orderMatches(matches);
    MatchReport report;
    report.matches = std::move(matches);
    for (const MatchRecord& match : report.matches) {
        if (const std::optional<std::string> date = replay::sortableDate(match.date)) {
            if (report.lastDate.empty()) report.lastDate = *date;
            report.firstDate = *date;
        }
    }
    report.errors = std::move(errors);
    {
        // Only reads the matches, as the rest does; each writes a member of its own.
        std::jthread figures;
        if (workers > 1)
            figures = std::jthread([&report, workers] {
                report.figures = computeBaselineFigures(report.matches, kBootstrapSeed, kBootstrapResamples, workers);
            });
        else
            report.figures = computeBaselineFigures(report.matches);
        report.players = buildPlayerHistories(report.matches, wanted);
        report.heldOut = computeHeldOutFigures(report.matches);
        report.sessions = groupSessions(report.matches);
    }
    return report;
}

}  // namespace korvel::report
