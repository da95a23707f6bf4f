// korvel-host check [PLUGIN] [--seed N] [--rounds N] [--cycles N] [--timeout MS] [--json]
#include <iostream>
#include <random>

#include "host/base/whole_number.h"
#include "host/check/check_report.h"
#include "host/check/module_checker.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/cli/number_range.h"

namespace korvel::cli {

namespace {

// Holds the parsed values until the command's callback runs; an option left out keeps the default
// shown here.
struct CheckArguments {
    PathArgument plugin;
    // Kept as text so that an absent seed can be told apart from 0, and a bad one is reported with
    // parseWholeNumber's error.
    std::string seed;  // empty: a fresh one
    int rounds = 200;
    int cycles = 50;
    int timeoutMs = 30000;
    bool json = false;
};

}  // namespace

void addCheckCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome) {
    // Shared so that the callback, which runs after this function returns, keeps the storage that
    // the options write into.
    auto arguments = std::make_shared<CheckArguments>();
    CLI::App* command = addCommand(app, "check",
                                   "Validate a plugin module: descriptor, lifecycle orders, "
                                   "load/unload cycles, seeded random streams",
                                   &global);
    command->add_option("PLUGIN", arguments->plugin,
                        "Module to check (default: --plugin, or the one next to korvel-host)");
    command->add_option("--seed", arguments->seed, "Seed of the random stream; the same seed replays it")
        ->type_name("UINT")
        ->default_str("a fresh one, printed");
    command->add_option("--rounds", arguments->rounds, "Steps of the random stream, 0..1000000")
        ->check(wholeNumberRange(0, 1000000))
        ->capture_default_str();
    command->add_option("--cycles", arguments->cycles, "Load/unload cycles, 1..100000")
        ->check(wholeNumberRange(1, 100000))
        ->capture_default_str();
    command->add_option("--timeout", arguments->timeoutMs, "Milliseconds each check may take, 1..3600000")
        ->check(wholeNumberRange(1, 3600000))
        ->capture_default_str();
    command->add_flag("--json", arguments->json, "Print the verdicts as JSON");
    // global and outcome are captured by reference, so both must outlive the parse that runs this
    // callback.
    command->callback([arguments, &global, &outcome] {
        check::CheckOptions options;
        // Without PLUGIN, modulePath gives --plugin, or the default module path when that is empty
        // too.
        options.module = arguments->plugin.empty() ? global.modulePath() : arguments->plugin.path();
        if (!arguments->seed.empty()) {
            const auto seed = base::parseWholeNumber<std::uint64_t>(arguments->seed);
            if (!seed) {
                // A seed that does not parse sets the usage exit code and returns before any check
                // runs.
                outcome.exitCode = fail("check", "--seed: " + seed.error(), kUsage);
                return;
            }
            options.seed = *seed;
        } else {
            // random_device yields an unsigned int, so a fresh seed covers only that range, while
            // --seed accepts any 64-bit value.
            options.seed = std::random_device{}();
        }
        options.rounds = arguments->rounds;
        options.cycles = arguments->cycles;
        options.timeout = std::chrono::milliseconds(arguments->timeoutMs);
        const auto results = check::checkModule(options);
        std::cout << (arguments->json ? check::formatJson(options, results) : check::formatText(options, results));
        // The run succeeds only when tally counts no failed results.
        outcome.exitCode = check::tally(results).failed == 0 ? kSuccess : kFailure;
    });
}

}  // namespace korvel::cli
