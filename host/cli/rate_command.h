// rate: saved matches through the loaded plugin, every player's drawn row and the model's parts.
#pragma once

#include <CLI/CLI.hpp>

#include "host/cli/command.h"

namespace korvel::cli {

void addRateCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome);

}  // namespace korvel::cli
