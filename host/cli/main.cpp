// korvel-host: runs the Korvel Rating plugin module outside the game.
#include <CLI/CLI.hpp>

#include <csignal>
#include <exception>
#include <iostream>
#include <new>

#include "host/base/terminal_text.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/cli/rate_command.h"
#include "host/cli/standard_output.h"

namespace {

int run(int argc, char** argv) {
    using namespace korvel::cli;
    CLI::App app{"korvel-host: the Korvel Rating plugin's host stand-in", "korvel-host"};
    GlobalOptions global;
    Outcome outcome;
    bool showVersion = false;
    app.add_option("--plugin", global.pluginPath,
                   "plugin module to load (default: KorvelRatingPlugin next to korvel-host)");
    app.add_flag("--version", showVersion, "print the host version and, with --plugin, the module's descriptor");

    addModelCommand(app, outcome);
    addPlayCommand(app, global, outcome);
    addRateCommand(app, global, outcome);
    addReportCommand(app, global, outcome);
    addTimelineCommand(app, outcome);
#if defined(KORVEL_HAS_PICTURES)
    addLiveCommand(app, global, outcome);
    addPanelCommand(app, global, outcome);
    addCheckCommand(app, global, outcome);
#endif

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? kSuccess : kUsage;
    }
    if (showVersion) {
        printVersion(global, outcome);
        return outcome.exitCode;
    }
    if (app.get_subcommands().empty()) {
        std::cerr << app.help();
        return kUsage;
    }
    return outcome.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    using korvel::cli::fail;
    using korvel::cli::kFailure;
#if defined(SIGPIPE)
    // A reader that goes away is a failed write (EPIPE), not the end of the process: the files a
    // command writes are still written.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    korvel::cli::StandardOutput standardOutput;
    int code = kFailure;
    // Whatever escapes a command, running out of memory included, ends as a message and exit 1.
    try {
        code = run(argc, argv);
    } catch (const std::bad_alloc&) {
        fail("", "out of memory");
    } catch (const std::exception& error) {
        fail("", korvel::host::terminalText(error.what(), false));
    } catch (...) {
        fail("", "stopped by an unexpected exception");
    }
    return standardOutput.finish(code);
}
