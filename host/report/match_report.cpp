// Match order (newest first by header date, undated last) and everything derived from it.
#include "host/report/match_report.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <thread>

#include "host/replay/match_date.h"

namespace korvel::report {

void orderMatches(std::vector<MatchRecord>& matches) {
    // Positions sorted, not records: a record is moved once, into its place, rather than at every merge.
    std::vector<std::optional<std::string>> dates;
    dates.reserve(matches.size());
    for (const MatchRecord& match : matches) dates.push_back(replay::sortableDate(match.date));
    std::vector<std::size_t> order(matches.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (dates[a].has_value() != dates[b].has_value()) return dates[a].has_value();
        if (dates[a] != dates[b]) return *dates[a] > *dates[b];
        return matches[a].file < matches[b].file;
    });
    std::vector<MatchRecord> ordered;
    ordered.reserve(matches.size());
    for (const std::size_t i : order) ordered.push_back(std::move(matches[i]));
    matches = std::move(ordered);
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
