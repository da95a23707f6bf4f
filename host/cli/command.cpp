// Shared subcommand plumbing.
#include "host/cli/command.h"

#include "host/core/module_loader.h"

namespace korvel::cli {

std::filesystem::path GlobalOptions::modulePath() const {
    return pluginPath.empty() ? host::defaultModulePath() : std::filesystem::path(pluginPath);
}

CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& description) {
    CLI::App* command = app.add_subcommand(name, description);
    command->fallthrough();
    return command;
}

}  // namespace korvel::cli
