// What every subcommand shares: the module to load and how the command ended.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

namespace korvel::cli {

enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2 };

struct GlobalOptions {
    std::string pluginPath;  // empty: the module next to korvel-host

    std::filesystem::path modulePath() const;
};

// The subcommand's result, set by its callback.
struct Outcome {
    int exitCode = kSuccess;
};

// A subcommand that also takes the global options (such as --plugin) after its name.
CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& description);

void addModelCommand(CLI::App& app, Outcome& outcome);
void addTimelineCommand(CLI::App& app, Outcome& outcome);
void addLiveCommand(CLI::App& app, const GlobalOptions& global, Outcome& outcome);
void addPlayCommand(CLI::App& app, const GlobalOptions& global, Outcome& outcome);
void addPanelCommand(CLI::App& app, const GlobalOptions& global, Outcome& outcome);
void addCheckCommand(CLI::App& app, const GlobalOptions& global, Outcome& outcome);
void addReportCommand(CLI::App& app, const GlobalOptions& global, Outcome& outcome);
void addWatchCommand(CLI::App& app, const GlobalOptions& global, Outcome& outcome);
void printVersion(const GlobalOptions& global, Outcome& outcome);

}  // namespace korvel::cli
