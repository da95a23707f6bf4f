// rate PATH... [--json|--csv] [--out DIR] [--accept-bad-crc] [--jobs N]: wiring, progress, summary and output files.
#include "host/cli/rate_command.h"

#include <unistd.h>

#include <iostream>
#include <memory>

#include "host/base/ordered_work.h"
#include "host/base/output_file.h"
#include "host/base/path_text.h"
#include "host/base/stop_signals.h"
#include "host/base/terminal_text.h"
#include "host/base/terminal_width.h"
#include "host/base/unique_names.h"
#include "host/cli/fail.h"
#include "host/cli/jobs_option.h"
#include "host/cli/named_replays.h"
#include "host/cli/progress_line.h"
#include "host/rating/rate_report.h"
#include "host/rating/recorded_frame.h"
#include "host/rating/replay_rater.h"
#include "host/replay/replay_files.h"
#if defined(KORVEL_HAS_PICTURES)
#include "host/canvas/raster_canvas.h"
#include "host/picture/png_writer.h"
#endif

namespace korvel::cli {
namespace {

using rating::kRateCanvasSize;
using rating::paintCalls;
using rating::RatedFile;
using rating::ReplayRater;
using rating::writeRateCsv;
using rating::writeRateJson;
using rating::writeRateTable;

struct RateOptions {
    std::vector<PathArgument> paths;  // files and folders as given
    bool json = false;
    bool csv = false;
    PathArgument outDir;
    bool acceptBadCrc = false;
    bool headerOnly = false;  // skip the stream: the header's statistics as they stand
    JobsOption jobs;
};

// DIR/NAME.draws.txt and DIR/NAME.png for each file the plugin drew, names made unique when two
// files share a stem. The picture is painted from the recorded calls: the plugin runs once per file.
bool writeFrames(const std::vector<RatedFile>& files, const std::filesystem::path& dir) {
    if (auto made = base::makeOutputFolder(dir, base::FolderLink::Follow); !made) {
        fail("rate", made.error());
        return false;
    }
#if defined(KORVEL_HAS_PICTURES)
    auto raster = canvas::RasterCanvas::create(kRateCanvasSize);
    if (!raster) fail("rate", "no pictures: " + raster.error());
    bool allWritten = static_cast<bool>(raster);
#else
    bool allWritten = true;  // a build without pictures (no SDL2) writes the draw logs only
#endif
    base::UniqueNames used;
    ProgressLine progress;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const RatedFile& file = files[i];
        if (file.draws.empty()) continue;
        progress.showFile("writing", i + 1, files.size(), file.file);
        const std::string name = used.take(base::utf8FromPath(base::pathFromUtf8(file.file).stem()));
        auto logWritten =
            base::writeOutputFile(dir / base::pathFromUtf8(name + ".draws.txt"), canvas::formatDrawLog(file.draws));
        if (!logWritten) {
            fail("rate", logWritten.error());
            allWritten = false;
        }
#if defined(KORVEL_HAS_PICTURES)
        if (!raster) continue;
        paintCalls(file.draws, **raster);
        auto picture = (*raster)->picture();
        auto written = picture ? picture::writePng(*picture, dir / base::pathFromUtf8(name + ".png"))
                               : Result<std::filesystem::path>(Error{picture.error()});
        if (!written) {
            progress.clear();
            fail("rate", written.error());
            allWritten = false;
        }
#endif
    }
    return allWritten;
}

// "81 files: 68 rated, 12 without statistics, 1 unreadable", the parts that are not zero.
std::string summaryLine(const std::vector<RatedFile>& files) {
    std::size_t counts[3] = {0, 0, 0};
    for (const RatedFile& file : files) {
        ++counts[file.status == replay::ReplayStatus::Ok ? 0 : file.status == replay::ReplayStatus::NoStats ? 1 : 2];
    }
    return filesSummary(files.size(),
                        {{counts[0], "rated"}, {counts[1], "without statistics"}, {counts[2], "unreadable"}});
}

void run(const RateOptions& options, const GlobalOptions& global, Outcome& outcome) {
    const base::StopSignals stopSignals;  // before any thread starts, the module's own included
    const replay::FoundReplays found = findNamedReplays("rate", options.paths).found;
    auto rater = ReplayRater::start(global.modulePath());
    if (!rater) {
        outcome.exitCode = fail("rate", rater.error());
        return;
    }
    const replay::ReadOptions readOptions{.acceptBadCrc = options.acceptBadCrc};
    std::vector<RatedFile> rated;
    rated.reserve(found.files.size());
    {
        // Files are read and decoded on the workers; the module rates them here, one at a time, in order.
        ProgressLine progress;
        base::forEachInOrder<replay::CompletedStats>(
            found.files.size(), options.jobs.workers(),
            [&](std::size_t i) {
                auto completed = replay::readCompletedStats(found.files[i], readOptions, !options.headerOnly);
                completed.timeline = {};  // not needed here, and freed on the thread that made it
                return completed;
            },
            [&](std::size_t i, replay::CompletedStats&& completed) {
                progress.showFile("rating", i + 1, found.files.size(), found.files[i].string());
                rated.push_back((*rater)->rateCompleted(found.files[i].string(), std::move(completed)));
                return true;
            },
            &stopSignals.requested());
    }
    if (stopSignals.requested()) {
        (void)(*rater)->stop();
        outcome.exitCode = fail("rate", "interrupted; nothing printed", kInterrupted);
        return;
    }

    // Errors go to stderr in every format, each naming its file once; stdout keeps the report.
    bool anyUnreadable = !found.refused.empty();
    for (const RatedFile& file : rated) {
        if (file.status != replay::ReplayStatus::Error) continue;
        anyUnreadable = true;
        fail("rate", file.error);
    }
    if (options.json) {
        writeRateJson(rated, std::cout);
    } else if (options.csv) {
        writeRateCsv(rated, std::cout);
    } else {
        writeRateTable(rated, std::cout, base::terminalColumns(STDOUT_FILENO));
    }
    std::cout.flush();
    if (!options.outDir.empty() && !writeFrames(rated, options.outDir.path())) anyUnreadable = true;
    if (auto stopped = (*rater)->stop(); !stopped) {
        fail("rate", stopped.error());
        anyUnreadable = true;
    }
    noteLine(summaryLine(rated));
    outcome.exitCode = anyUnreadable ? kFailure : kSuccess;
}

}  // namespace

void addRateCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome) {
    auto options = std::make_shared<RateOptions>();
    CLI::App* command = addCommand(app, "rate",
                                   "Rate saved matches (.replay): each file's final statistics through the plugin, "
                                   "every player's drawn row with the model's offense and defense parts",
                                   &global);
    command->add_option("paths", options->paths, "saved-match files, and folders searched for *.replay at any depth")
        ->required();
    CLI::Option* json = command->add_flag("--json", options->json, "print one JSON array, an object per file");
    CLI::Option* csv = command->add_flag("--csv", options->csv, "print CSV, a line per player");
    json->excludes(csv);
    command->add_option("--out", options->outDir,
                        "also write each file's frame as DIR/NAME.draws.txt and DIR/NAME.png");
    command->add_flag("--accept-bad-crc", options->acceptBadCrc,
                      "read a header or a stream whose CRC does not match (a warning instead of an error)");
    command->add_flag("--header-only", options->headerOnly,
                      "use the header's statistics as they stand, without decoding the network stream (faster)");
    addJobsOption(*command, options->jobs);
    command->callback([options, &global, &outcome] { run(*options, global, outcome); });
}

}  // namespace korvel::cli
