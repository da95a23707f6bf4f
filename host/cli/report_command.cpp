// report PATH... [--out DIR] [--player NAME-OR-ID]... [--pictures] [filters] [--jobs N]: wiring, progress and the summary line.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/base/counted.h"
#include "host/base/ordered_work.h"
#include "host/base/output_file.h"
#include "host/base/stop_signals.h"
#include "host/base/terminal_text.h"
#include "host/base/text_sink.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/cli/jobs_option.h"
#include "host/cli/progress_line.h"
#include "host/rating/replay_rater.h"
#include "host/replay/replay_files.h"
#include "host/report/match_filter.h"
#include "host/report/match_report.h"
#include "host/report/name_match.h"
#include "host/report/page_format.h"
#include "host/report/report_json.h"
#include "host/report/report_page.h"
#if defined(KORVEL_HAS_PICTURES)
#include "host/report/match_pictures.h"
#endif

namespace korvel::cli {
namespace {

namespace fs = std::filesystem;

struct ReportOptions {
    std::vector<std::string> paths;
    bool headerOnly = false;  // the headers' statistics alone, without the stream
    std::string outDir = "report";
    bool pictures = false;
    report::MatchFilter filter;
    JobsOption jobs;
};

// Each --player must name someone in the matches read; otherwise the nearest names are suggested.
bool everyWantedPlayerFound(const std::vector<report::MatchRecord>& matches, const std::vector<std::string>& wanted) {
    bool found = true;
    for (const std::string& name : wanted) {
        if (std::any_of(matches.begin(), matches.end(),
                        [&](const report::MatchRecord& m) { return report::playedIn(m, name); }))
            continue;
        std::vector<std::string> names;
        for (const report::MatchRecord& match : matches)
            for (const report::PlayerLine& line : match.players) names.push_back(line.name);
        std::string message = "no player matches --player " + base::terminalText(name, false);
        const std::vector<std::string> nearest = report::nearestNames(name, names);
        for (std::size_t i = 0; i < nearest.size(); ++i)
            message += (i == 0 ? "; did you mean " : ", ") + base::terminalText(nearest[i], false);
        fail("report", nearest.empty() ? message : message + "?");
        found = false;
    }
    return found;
}

// A page per match under DIR/matches; the folder is one the tool names, so a link planted there is refused.
bool writeMatchPages(const report::MatchReport& built, const fs::path& dir) {
    if (built.matches.empty()) return true;
    if (auto made = base::makeOutputFolder(dir / "matches", base::FolderLink::Refuse); !made) {
        fail("report", made.error());
        return false;
    }
    for (std::size_t m = 0; m < built.matches.size(); ++m) {
        auto file = base::writeOutputFile(dir / report::matchPagePath(m), report::matchPage(built, m));
        if (!file) return fail("report", file.error()), false;
    }
    return true;
}

int run(const ReportOptions& options, const GlobalOptions& global) {
    const base::StopSignals stopSignals;  // before any thread starts, the module's own included
    const fs::path dir = options.outDir;
    if (auto made = base::makeOutputFolder(dir, base::FolderLink::Follow); !made) return fail("report", made.error());
#if defined(KORVEL_HAS_PICTURES)
    std::unique_ptr<report::MatchPictures> pictures;
    if (options.pictures) {
        auto made = report::MatchPictures::create(dir);
        if (!made) return fail("report", made.error());
        pictures = std::move(*made);
    }
#else
    if (options.pictures) return fail("report", "--pictures: this build draws no pictures");
#endif
    auto rater = rating::ReplayRater::start(global.modulePath());
    if (!rater) return fail("report", rater.error());

    const replay::FoundReplays found =
        replay::findReplayFiles(options.paths, replay::NonRegular::Refuse, replay::SameBytes::CountOnce);
    std::vector<report::FileError> errors;
    for (const replay::RefusedPath& refused : found.refused) errors.push_back({refused.path.string(), refused.error});
    for (const std::string& note : found.leftOut) fail("report", note);
    for (const std::string& note : found.notes) fail("report", note);
    std::vector<report::MatchRecord> matches;
    matches.reserve(found.files.size());
    bool picturesFailed = false;
    {
        // Read and decoded on the workers; rated here through the one module, a file at a time, in path order.
        ProgressLine progress;  // cleared when it goes, before the errors are listed
        base::forEachInOrder<report::ReadRecord>(
            found.files.size(), options.jobs.workers(),
            [&](std::size_t i) { return report::readRecord(found.files[i], options.headerOnly); },
            [&](std::size_t i, report::ReadRecord&& read) {
                std::vector<canvas::DrawCall> frame;
                auto match =
                    report::rateRead(**rater, found.files[i], std::move(read), options.pictures ? &frame : nullptr);
                progress.showBar(i + 1, found.files.size());
                if (!match) {
                    errors.push_back({found.files[i].string(), match.error()});
                    return true;
                }
#if defined(KORVEL_HAS_PICTURES)
                if (pictures && !frame.empty()) {
                    auto picture = pictures->write(match->file, frame);
                    if (picture) {
                        match->picture = *picture;
                    } else {
                        fail("report", picture.error());
                        picturesFailed = true;
                    }
                }
#endif
                matches.push_back(std::move(*match));
                return true;
            },
            &stopSignals.requested());
    }
    if (stopSignals.requested()) return fail("report", "stopped before the end; nothing written", kInterrupted);

    for (const report::FileError& error : errors) fail("report", error.error);
    if (!everyWantedPlayerFound(matches, options.filter.players)) return kFailure;
    report::orderMatches(matches);
    auto filtered = report::filterMatches(std::move(matches), options.filter);
    if (!filtered) return fail("report", filtered.error());
    const report::MatchReport built =
        report::buildMatchReport(std::move(*filtered), std::move(errors), options.filter.players);
    // Both files or neither: each streamed into a temporary beside its target, then both renamed under the
    // folder's lock. A write that fails is kept by the output and returned when it is finished.
    const auto writeBoth = [&]() -> Result<std::monostate> {
        using Writer = void (*)(const report::MatchReport&, base::TextSink&);
        std::vector<base::AtomicOutput> outputs;
        for (const auto& [name, writer] : {std::pair<const char*, Writer>{"index.html", report::writeReportPage},
                                           std::pair<const char*, Writer>{"report.json", report::writeReportJson}}) {
            auto output = base::AtomicOutput::open(dir / name);
            if (!output) return Error{output.error()};
            base::TextSink sink([&](std::string_view chunk) { (void)output->write(chunk); });
            writer(built, sink);
            sink.flush();
            outputs.push_back(std::move(*output));
        }
        return base::commitTogether(outputs);
    };
    const auto both = writeBoth();
    bool written = static_cast<bool>(both);
    if (!written) fail("report", both.error());
    if (written && !writeMatchPages(built, dir)) written = false;
    std::cout << base::counted(built.matches.size(), "match", "matches") << ", "
              << base::counted(built.players.size(), "player") << ", " << built.errors.size() << " unreadable; "
              << (written ? "wrote " : "could not write ") << base::terminalText((dir / "index.html").string(), false)
              << '\n'
              << std::flush;
    return written && !picturesFailed && built.errors.empty() ? kSuccess : kFailure;
}

}  // namespace

void addReportCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome) {
    auto options = std::make_shared<ReportOptions>();
    CLI::App* command = addCommand(app, "report",
                                   "A match-history page over saved matches (.replay files and folders): index.html "
                                   "and report.json, rated through the plugin, with trust figures",
                                   &global);
    command->add_option("paths", options->paths, "saved-match files and folders (searched for *.replay)")->required();
    command->add_option("--out", options->outDir, "folder for index.html and report.json (default: report)");
    command->add_option("--player", options->filter.players,
                        "only matches of this player (name in any case, or ID), listed first, chart open; repeatable");
    command->add_option("--since", options->filter.since, "only matches on or after DATE (YYYY-MM-DD[ HH:MM])");
    command->add_option("--until", options->filter.until, "only matches on or before DATE (YYYY-MM-DD[ HH:MM])");
    command->add_option("--last", options->filter.last, "only the newest N matches (after the other filters)");
    command->add_option("--team-size", options->filter.teamSize, "only matches of N players a team");
    command->add_option("--with", options->filter.with,
                        "only matches where this player (name in any case, or ID) played too; repeatable");
    command->add_flag("--pictures", options->pictures, "also write each match's overlay as DIR/matches/NAME.png");
    command->add_flag("--header-only", options->headerOnly,
                      "use the headers' statistics as they stand, without decoding the network streams (faster)");
    addJobsOption(*command, options->jobs);
    command->callback([options, &global, &outcome] { outcome.exitCode = run(*options, global); });
}

}  // namespace korvel::cli
