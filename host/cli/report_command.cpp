// report PATH... [--out DIR] [--player NAME-OR-ID]... [--pictures]: wiring, progress and the summary line.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/base/output_file.h"
#include "host/base/terminal_text.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/cli/progress_line.h"
#include "host/rating/replay_rater.h"
#include "host/replay/replay_files.h"
#include "host/report/match_report.h"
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
    std::vector<std::string> players;
    bool pictures = false;
};

int run(const ReportOptions& options, const GlobalOptions& global) {
    const fs::path dir = options.outDir;
    if (auto made = host::makeOutputFolder(dir, host::FolderLink::Follow); !made) return fail("report", made.error());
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
    std::vector<report::MatchRecord> matches;
    matches.reserve(found.files.size());
    bool picturesFailed = false;
    {
        ProgressLine progress;  // cleared when it goes, before the errors are listed
        for (std::size_t i = 0; i < found.files.size(); ++i) {
            std::vector<host::DrawCall> frame;
            auto match =
                report::rateMatch(**rater, found.files[i], options.pictures ? &frame : nullptr, options.headerOnly);
            if (!match) {
                errors.push_back({found.files[i].string(), match.error()});
                progress.showBar(i + 1, found.files.size());
                continue;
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
            progress.showBar(i + 1, found.files.size());
        }
    }

    const report::MatchReport built = report::buildMatchReport(std::move(matches), std::move(errors), options.players);
    for (const report::FileError& error : built.errors) fail("report", error.error);
    for (const std::string& wanted : options.players) {
        const bool any = std::any_of(built.players.begin(), built.players.end(),
                                     [&](const report::PlayerHistory& p) { return report::matchesWanted(p, wanted); });
        if (!any) fail("report", "no player matches --player " + host::terminalText(wanted, false));
    }
    // Both files or neither: each made whole beside its target, then both renamed under the folder's lock.
    const auto writeBoth = [&]() -> Result<std::monostate> {
        std::vector<host::AtomicOutput> outputs;
        for (const auto& [name, text] : {std::pair{"index.html", report::reportPage(built)},
                                         std::pair{"report.json", report::reportJson(built)}}) {
            auto output = host::AtomicOutput::open(dir / name);
            if (!output) return Error{output.error()};
            if (auto done = output->write(text); !done) return done;
            outputs.push_back(std::move(*output));
        }
        return host::commitTogether(outputs);
    };
    const auto both = writeBoth();
    const bool written = static_cast<bool>(both);
    if (!written) fail("report", both.error());
    std::cout << built.matches.size() << " matches, " << built.players.size() << " players, " << built.errors.size()
              << " unreadable; " << (written ? "wrote " : "could not write ")
              << host::terminalText((dir / "index.html").string(), false) << '\n'
              << std::flush;
    return written && !picturesFailed && built.errors.empty() ? kSuccess : kFailure;
}

}  // namespace

void addReportCommand(CLI::App& app, const GlobalOptions& global, Outcome& outcome) {
    auto options = std::make_shared<ReportOptions>();
    CLI::App* command = addCommand(app, "report",
                                   "A match-history page over saved matches (.replay files and folders): index.html "
                                   "and report.json, rated through the plugin, with trust figures");
    command->add_option("paths", options->paths, "saved-match files and folders (searched for *.replay)")->required();
    command->add_option("--out", options->outDir, "folder for index.html and report.json (default: report)");
    command->add_option("--player", options->players, "list this player (name or ID) first, chart open; repeatable");
    command->add_flag("--pictures", options->pictures, "also write each match's overlay as DIR/matches/NAME.png");
    command->add_flag("--header-only", options->headerOnly,
                      "use the headers' statistics as they stand, without decoding the network streams (faster)");
    command->callback([options, &global, &outcome] { outcome.exitCode = run(*options, global); });
}

}  // namespace korvel::cli
