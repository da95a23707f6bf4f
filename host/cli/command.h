// What every subcommand shares: the module to load, how the command ended, and its option setup.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

#include "host/cli/path_argument.h"

namespace korvel::cli {

// kInterrupted: stopped by Ctrl-C or SIGTERM before the end, as a shell reports a command SIGINT ended.
enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2, kInterrupted = 130 };

struct GlobalOptions {
    PathArgument pluginPath;  // empty: the module next to korvel-host

    std::filesystem::path modulePath() const;
};

// The subcommand's result, set by its callback.
struct Outcome {
    int exitCode = kSuccess;
};

// Thrown by --version wherever it stands, before a subcommand's required arguments are checked.
class VersionRequested : public CLI::Success {
public:
    VersionRequested() : CLI::Success("VersionRequested", "--version", CLI::ExitCodes::Success) {}
};

// --version on `app`: throws VersionRequested.
void addVersionFlag(CLI::App& app);

// A subcommand with --help and --version; given `global`, it also takes --plugin PATH, the module
// it loads. Every subcommand is made here, so each takes these the same way.
CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& description,
                     GlobalOptions* global = nullptr);

// The rules every option of every subcommand keeps, applied once all are declared: an option takes
// one value (repeat it for more), and an empty value is a usage error.
void applyOptionRules(CLI::App& app);

void addModelCommand(CLI::App& app, Outcome& outcome);
void addTimelineCommand(CLI::App& app, Outcome& outcome);
void addServeFeedCommand(CLI::App& app, Outcome& outcome);
void addLiveCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome);
void addPlayCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome);
void addPanelCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome);
void addCheckCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome);
void addReportCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome);
void addWatchCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome);
void addFeedCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome);
void printVersion(const GlobalOptions& global, Outcome& outcome);

}  // namespace korvel::cli
