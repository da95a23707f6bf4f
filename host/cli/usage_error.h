// A usage error as korvel-host says it: the subcommand it concerns and the command-line parser's
// message put in the words of the person who typed the command.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace korvel::cli {

struct UsageError {
    std::string command;  // the deepest subcommand named on the line; empty: korvel-host itself
    std::string message;
};

// Called after `app.parse` threw `error` (not --help or --version).
UsageError describeUsageError(const CLI::App& app, const CLI::ParseError& error);

}  // namespace korvel::cli
