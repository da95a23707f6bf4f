// report PATH... [--out DIR] [--player NAME-OR-ID]... [--pictures] [filters] [--jobs N]: wiring, progress and the summary line.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/base/counted.h"
#include "host/base/ordered_work.h"
#include "host/base/output_file.h"
#include "host/base/stop_signals.h"
#include "host/base/terminal_text.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/cli/jobs_option.h"
#include "host/cli/progress_line.h"
#include "host/rating/replay_rater.h"
#include "host/replay/replay_files.h"
#include "host/report/match_filter.h"
#include "host/report/match_report.h"
#include "host/report/report_files.h"
#if defined(KORVEL_HAS_PICTURES)
#include "host/report/match_pictures.h"
#endif

namespace korvel::cli {
namespace {

namespace fs = std::filesystem;

// Builds a match-history report from saved matches. addReportCommand registers the options into a
// shared ReportOptions, and its callback calls run. run records what the output folder already
// holds, then makes the folder, the optional picture writer and the rater, in that order. It finds
// the replay files, reads them on worker threads and rates them here in path order, then checks
// the --player names, orders, filters and builds the report. It writes the match pages into
// temporaries before the index files. Stop signals are checked after reading and after page
// preparation, and a run that writes nothing removes the matches folder only if it made it.
struct ReportOptions {
    std::vector<PathArgument> paths;
    bool headerOnly = false;  // the headers' statistics alone, without the stream
    PathArgument outDir{"report"};
    bool pictures = false;
    report::MatchFilter filter;
    JobsOption jobs;
};

// Ctrl-C or SIGTERM: what was written before this run stays, and the line says so.
int interrupted(const fs::path& dir, bool hadReport) {
    // The path is passed through terminalText before it is printed, and the exit code is
    // kInterrupted whichever message is chosen.
    return fail("report",
                hadReport ? "interrupted; " + base::terminalText((dir / "index.html").string(), false) +
                                " and report.json are left as they were"
                          : std::string("interrupted; no report written"),
                kInterrupted);
}

int run(const ReportOptions& options, const GlobalOptions& global) {
    // Its requested() flag goes to both the read loop and page preparation, which is how either
    // one stops early.
    const base::StopSignals stopSignals;  // before any thread starts, the module's own included
    const fs::path dir = options.outDir.path();
    std::error_code ignored;
    // Checked before makeOutputFolder, so the interrupted message can tell whether an earlier
    // report existed. An error from exists counts as absent, through the ignored error_code.
    const bool hadReport = fs::exists(dir / "index.html", ignored) || fs::exists(dir / "report.json", ignored);
    // Remembered so that leaveNoEmptyFolder removes only a matches folder this run created.
    const bool hadMatchesFolder = fs::exists(dir / "matches", ignored);
    // A run that writes no report leaves no empty matches folder of its own making behind.
    const auto leaveNoEmptyFolder = [&] {
        // fs::remove fails on a non-empty folder, and that error goes into ignored, so pages
        // already there are kept.
        if (!hadMatchesFolder) fs::remove(dir / "matches", ignored);  // only when empty
    };
    if (auto made = base::makeOutputFolder(dir, base::FolderLink::Follow); !made) return fail("report", made.error());
#if defined(KORVEL_HAS_PICTURES)
    // Null unless --pictures was given; the consumer below writes pictures only when it is set.
    std::unique_ptr<report::MatchPictures> pictures;
    if (options.pictures) {
        auto made = report::MatchPictures::create(dir);
        if (!made) return fail("report", made.error());
        pictures = std::move(*made);
    }
#else
    // Without the picture module, --pictures ends the run before the rater starts or any file is
    // read.
    if (options.pictures) return fail("report", "--pictures: this build draws no pictures");
#endif
    // One rater, started from the global module path, rates every file below.
    auto rater = rating::ReplayRater::start(global.modulePath());
    if (!rater) return fail("report", rater.error());

    // Non-regular paths are refused, files with identical bytes are counted once, and folder links
    // are followed.
    const replay::FoundReplays found =
        replay::findReplayFiles(texts(options.paths), replay::NonRegular::Refuse, replay::SameBytes::CountOnce,
                                replay::FolderLinks::Follow, options.jobs.workers());
    std::vector<report::FileError> errors;
    // Refused paths become FileError entries, so they are listed in the report, counted as
    // unreadable in the summary and make the exit code a failure.
    for (const replay::RefusedPath& refused : found.refused) errors.push_back({refused.path.string(), refused.error});
    // leftOut and notes are printed only; they do not change the exit code.
    for (const std::string& note : found.leftOut) fail("report", note);
    for (const std::string& note : found.notes) fail("report", note);
    std::vector<report::MatchRecord> matches;
    matches.reserve(found.files.size());
    bool picturesFailed = false;
    {
        // Read and decoded on the workers; rated here through the one module, a file at a time, in path order.
        ProgressLine progress;  // cleared when it goes, before the errors are listed
        // The first lambda runs on the workers; the second receives each result by index in order.
        // It returns true after both a failed and a successful file, so a bad file does not end
        // the walk.
        base::forEachInOrder<report::ReadRecord>(
            found.files.size(), options.jobs.workers(),
            [&](std::size_t i) { return report::readRecord(found.files[i], options.headerOnly); },
            [&](std::size_t i, report::ReadRecord&& read) {
                // rateRead fills frame only when it gets a non-null pointer, so without --pictures
                // it stays empty and no picture is attempted.
                std::vector<canvas::DrawCall> frame;
                auto match =
                    report::rateRead(**rater, found.files[i], std::move(read), options.pictures ? &frame : nullptr);
                // Shown after each file in order, for example 1 of 40 after the first file.
                progress.showBar(i + 1, found.files.size());
                if (!match) {
                    errors.push_back({found.files[i].string(), match.error()});
                    return true;
                }
#if defined(KORVEL_HAS_PICTURES)
                // A failed picture keeps the match in the report without a picture, but the exit
                // code becomes a failure.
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
    // At this point nothing has been written into the folder, so an earlier report is untouched.
    if (stopSignals.requested()) {
        leaveNoEmptyFolder();
        return interrupted(dir, hadReport);
    }

    // Printed once the progress line has been cleared; the errors also stay in the list that goes
    // into the report.
    for (const report::FileError& error : errors) fail("report", error.error);
    const std::vector<std::string> unmatched = report::unmatchedPlayers(matches, options.filter.players);
    for (const std::string& error : unmatched) fail("report", error);
    // A --player name that matches no one ends the run with a failure before any page is written.
    if (!unmatched.empty()) return kFailure;
    // Ordered before filtering, so the filter receives the matches in the report's order.
    report::orderMatches(matches);
    auto filtered = report::filterMatches(std::move(matches), options.filter);
    if (!filtered) return fail("report", filtered.error());
    const report::MatchReport built = report::buildMatchReport(std::move(*filtered), std::move(errors),
                                                               options.filter.players, options.jobs.workers());
    // The match pages into temporaries first, then index.html and report.json, all renamed at the end:
    // until then the previous report is there, whole, whatever stops the run.
    auto pages = report::prepareMatchPages(built, dir, options.jobs.workers(), &stopSignals.requested());
    if (stopSignals.requested()) {
        if (pages) pages->clear();  // their temporaries go before the folder is looked at
        leaveNoEmptyFolder();
        return interrupted(dir, hadReport);
    }
    // written tracks both steps. If either fails, its reason is printed and the empty matches
    // folder is removed.
    bool written = static_cast<bool>(pages);
    if (!pages) fail("report", pages.error());
    if (written) {
        if (auto all = report::writeReportFiles(built, dir, options.jobs.workers(), std::move(*pages)); !all) {
            fail("report", all.error());
            written = false;
        }
    }
    if (!written) leaveNoEmptyFolder();
    // For example: "3 matches, 2 players, 1 unreadable; wrote report/index.html".
    std::cout << base::counted(built.matches.size(), "match", "matches") << ", "
              << base::counted(built.players.size(), "player") << ", " << built.errors.size() << " unreadable; "
              << (written ? "wrote " : "could not write ") << base::terminalText((dir / "index.html").string(), false)
              << '\n'
              << std::flush;
    // Success needs the files written, every picture written and no unreadable or refused file.
    return written && !picturesFailed && built.errors.empty() ? kSuccess : kFailure;
}

// A date bound is checked with the command line, before a file is read.
const CLI::Validator kDate(
    [](const std::string& text) {
        // An empty string tells CLI11 the value is valid; any other string is the error shown.
        return report::filterBound(text, false)
                   ? std::string()
                   : base::terminalText(text, true) + " is not a date: give YYYY-MM-DD or YYYY-MM-DD HH:MM";
    },
    "DATE", "date");

}  // namespace

void addReportCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome) {
    // Shared so that the callback's copy keeps the options alive after this function returns;
    // CLI11 writes the parsed values into its fields before the callback runs.
    auto options = std::make_shared<ReportOptions>();
    CLI::App* command = addCommand(app, "report",
                                   "A match-history page over saved matches (.replay files and folders): index.html "
                                   "and report.json, rated through the plugin, with trust figures",
                                   &global);
    command->add_option("paths", options->paths, "saved-match files and folders (searched for *.replay)")->required();
    command->add_option("--out", options->outDir, "folder for index.html and report.json (default: report)");
    command->add_option(
        "--player", options->filter.players,
        "only matches of this person (any name they played under, in any case, or ID), listed first, chart "
        "open; repeatable");
    // kDate rejects a malformed date while the command line is parsed.
    command->add_option("--since", options->filter.since, "only matches on or after DATE (YYYY-MM-DD[ HH:MM])")
        ->type_name("DATE")
        ->check(kDate);
    command->add_option("--until", options->filter.until, "only matches on or before DATE (YYYY-MM-DD[ HH:MM])")
        ->type_name("DATE")
        ->check(kDate);
    command->add_option("--last", options->filter.last, "only the newest N matches (after the other filters)");
    command->add_option("--team-size", options->filter.teamSize, "only matches of N players a team");
    command->add_option("--with", options->filter.with,
                        "only matches where this person (any name they played under, in any case, or ID) played too; "
                        "repeatable");
    command->add_flag("--pictures", options->pictures, "also write each match's overlay as DIR/matches/NAME.png");
    command->add_flag("--header-only", options->headerOnly,
                      "use the headers' statistics as they stand, without decoding the network streams (faster)");
    addJobsOption(*command, options->jobs);
    command->callback([options, &global, &outcome] { outcome.exitCode = run(*options, global); });
}

}  // namespace korvel::cli
