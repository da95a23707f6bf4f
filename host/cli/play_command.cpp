// play: runs a scenario file (or the built-in match) through the plugin and writes each snapshot.
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "host/base/counted.h"
#include "host/base/path_text.h"
#include "host/base/terminal_text.h"
#include "host/base/unique_names.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/cli/named_replays.h"
#include "host/cli/number_range.h"
#include "host/cli/progress_line.h"
#include "host/scenario/builtin_scenario.h"
#include "host/scenario/match_scenario.h"
#if defined(KORVEL_HAS_PICTURES)
#include "host/scenario/picture_sink.h"
#include "host/scenario/settings_panel_driver.h"
#endif
#include "host/scenario/scenario_reader.h"
#include "host/scenario/scenario_runner.h"
#include "host/scenario/snapshot_summary.h"
#include "host/scenario/snapshot_writer.h"

namespace korvel::cli {

namespace {

struct PlayOptions {
    PathArgument scenarioPath;  // empty: the built-in match
    PathArgument outDir{"out"};
    std::optional<double> everySeconds;  // a saved match: also a snapshot every this many seconds
};

// The error_code overload turns a missing or unreadable path into "not a folder" instead of an
// exception, and an empty path is never a folder.
bool isFolder(const PathArgument& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path.path(), error);
}

// One scenario through the plugin, its snapshots written into OUT (shown as OUT_TEXT).
int playScenario(const Result<scenario::Scenario>& scenario, const std::filesystem::path& out,
                 const std::string& outText, const GlobalOptions& global) {
    // A scenario that failed to read or build is reported here, before any plugin runs, so
    // playFolder counts it as not played.
    if (!scenario) return fail("play", scenario.error());
    scenario::RunOptions run;
    run.modulePath = global.modulePath();
#if defined(KORVEL_HAS_PICTURES)
    // The sink is sized from the scenario's canvas; it and the panel driver live on this stack
    // until the run and the error check below are done.
    auto pictures = scenario::PictureSink::create(scenario->canvas);
    if (!pictures) return fail("play", pictures.error());
    scenario::SettingsPanelDriver panel;
    run.panel = &panel;
    run.pictureSinks.push_back(pictures->get());
#endif
    // The lambda is called at once so the ProgressLine is destroyed, clearing its line, before any
    // error or summary prints; the progress callback holds references to progress and total that
    // stay valid only during runScenario.
    auto report = [&] {
        ProgressLine progress;  // cleared when it goes, before anything else is printed
        const std::int64_t total = scenario->frameCount();
        run.progress = [&](std::int64_t done) {
            // For example, 450 done of 900 frames fills 450 * 30 / 900 = 15 of the 30 cells.
            progress.showBar(static_cast<std::size_t>(done), static_cast<std::size_t>(total), "frames");
        };
        return scenario::runScenario(*scenario, std::move(run));
    }();
    if (!report) return fail("play", report.error());
#if defined(KORVEL_HAS_PICTURES)
    // The sink's own error is checked even after a run that succeeded, and it stops the snapshot
    // files from being written.
    if ((*pictures)->error()) return fail("play", *(*pictures)->error());
#endif
    auto written = scenario::writeSnapshotFiles(*report, out);
    if (!written) return fail("play", written.error());
    // One line of counts for the source, then each snapshot's description, then the number of
    // files written and the folder; all of it goes to standard output.
    std::cout << base::terminalText(scenario->source, false) << ": " << base::counted(scenario->steps.size(), "step")
              << ", " << base::counted(static_cast<std::size_t>(report->frames), "frame") << ", "
              << base::counted(report->snapshots.size(), "snapshot") << '\n';
    for (const auto& shot : report->snapshots) std::cout << scenario::describeSnapshot(shot);
    std::cout << "wrote " << base::counted(written->size(), "file") << " to " << base::terminalText(outText, false)
              << '\n';
    return kSuccess;
}

// Every saved match in a folder, as rate finds them, each into a folder of its own under OUT named
// after the file (NAME-2 for a second file of the same name), then a line that counts them.
int playFolder(const PlayOptions& options, const GlobalOptions& global) {
    // The one folder is searched the way rate searches it; files it refused print nothing here but
    // still make the exit code a failure.
    const NamedReplays named = findNamedReplays("play", {options.scenarioPath});
    base::UniqueNames used;
    std::size_t played = 0;
    for (const std::filesystem::path& file : named.found.files) {
        // Names are taken in the order the files are listed, so which of two same-stem files gets
        // the -2 suffix follows that order.
        const std::string name = used.take(base::utf8FromPath(file.stem()));
        const std::filesystem::path out = options.outDir.path() / base::pathFromUtf8(name);
        const std::string outText = base::utf8FromPath(out);
        // A file that fails reports its own error through fail, and the loop goes on to the next
        // file.
        if (playScenario(scenario::readMatchScenario(base::utf8FromPath(file), options.everySeconds), out, outText,
                         global) == kSuccess)
            ++played;
    }
    const std::size_t files = named.found.files.size();
    // played never exceeds files, so files - played cannot wrap.
    noteLine(filesSummary(files, {{played, "played"}, {files - played, "not played"}}));
    // A folder with no saved matches and nothing refused still counts as success, since 0 == 0.
    return played == files && named.found.refused.empty() ? kSuccess : kFailure;
}

int play(const PlayOptions& options, const GlobalOptions& global) {
    // The folder test comes first, so a folder whose name ends in ".replay" is still searched as a
    // folder.
    if (isFolder(options.scenarioPath)) return playFolder(options, global);
    // A saved match plays as the scenario its network stream makes.
    const bool savedMatch = options.scenarioPath.text().ends_with(".replay");
    // A saved match is read from its UTF-8 text and a scenario file from the converted path; with
    // no path given, the built-in match plays.
    return playScenario(options.scenarioPath.empty() ? scenario::builtinScenario()
                        : savedMatch ? scenario::readMatchScenario(options.scenarioPath.text(), options.everySeconds)
                                     : scenario::readScenarioFile(options.scenarioPath.path()),
                        options.outDir.path(), options.outDir.text(), global);
}

}  // namespace

void addPlayCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App* command = addCommand(app, "play",
                                   "Run a scenario file through the plugin (default: the built-in match) and write "
                                   "each snapshot as DIR/NAME.png and DIR/NAME.draws.txt",
                                   &global);
    command->add_option(
        "scenario", options->scenarioPath,
        "scenario file (JSON), saved match (FILE.replay) or folder of them; none runs the built-in match");
    command->add_option("--out", options->outDir, "folder for the snapshot files (default: out)");
    command
        ->add_option("--every", options->everySeconds, "a saved match: also a snapshot every SECONDS of the recording")
        ->check(decimalRange(1, 3600));
    command->callback([options, &global, &outcome] {
        // This check sits in the callback because it needs both options; --every with no scenario
        // is refused too, since empty text neither ends in ".replay" nor names a folder.
        if (options->everySeconds && !options->scenarioPath.text().ends_with(".replay") &&
            !isFolder(options->scenarioPath)) {
            throw CLI::ValidationError("--every", "applies to a saved match (FILE.replay) or a folder of them only");
        }
        // An empty --out is refused here; without any --out, the folder is "out".
        if (options->outDir.empty()) throw CLI::ValidationError("--out", "needs a folder name");
        outcome.exitCode = play(*options, global);
    });
}

}  // namespace korvel::cli
