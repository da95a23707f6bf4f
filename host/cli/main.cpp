// korvel-host: runs the Korvel Rating plugin module outside the game.
#include <CLI/CLI.hpp>

#include <csignal>
#include <exception>
#include <iostream>
#include <new>

#include "host/base/terminal_text.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/cli/help_format.h"
#include "host/cli/rate_command.h"
#include "host/cli/standard_output.h"
#include "host/cli/usage_error.h"

namespace {

int run(int argc, char** argv) {
    using namespace korvel::cli;
    CLI::App app{"The Korvel Rating plugin's host stand-in: runs the module outside the game", "korvel-host"};
    app.formatter(makeHelpFormatter());
    GlobalOptions global;
    Outcome outcome;
    app.add_option("--plugin", global.pluginPath, "The module --version describes")->type_name("PATH");
    addVersionFlag(app);

    addModelCommand(app, outcome);
    addPlayCommand(app, global, outcome);
    addRateCommand(app, global, outcome);
    addReportCommand(app, global, outcome);
    addTimelineCommand(app, outcome);
    addServeFeedCommand(app, outcome);
    addFeedCommand(app, global, outcome);
#if defined(KORVEL_HAS_WATCH)
    addWatchCommand(app, global, outcome);
#endif
#if defined(KORVEL_HAS_PICTURES)
    addLiveCommand(app, global, outcome);
    addPanelCommand(app, global, outcome);
#endif
#if defined(KORVEL_HAS_CHECK)
    addCheckCommand(app, global, outcome);
#endif
    applyOptionRules(app);

    try {
        app.parse(argc, argv);
    } catch (const VersionRequested&) {
        printVersion(global, outcome);
        return outcome.exitCode;
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help) == 0 ? kSuccess : kUsage;
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help) == 0 ? kSuccess : kUsage;
    } catch (const CLI::ParseError& error) {
        const UsageError usage = describeUsageError(app, error);
        return fail(usage.command, usage.message, kUsage);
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
#if defined(SIGXFSZ)
    // Likewise a file-size limit: the write fails (EFBIG), the temporary goes, the previous file stays.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    korvel::cli::StandardOutput standardOutput;
    int code = kFailure;
    // Whatever escapes a command, running out of memory included, ends as a message and exit 1.
    try {
        code = run(argc, argv);
    } catch (const std::bad_alloc&) {
        fail("", "out of memory");
    } catch (const std::exception& error) {
        fail("", korvel::base::terminalText(error.what(), false));
    } catch (...) {
        fail("", "stopped by an unexpected exception");
    }
    return standardOutput.finish(code);
}
