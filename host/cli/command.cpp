// Shared subcommand plumbing: one option setup for every subcommand.
#include "host/cli/command.h"

#include "host/core/module_loader.h"

namespace korvel::cli {

std::filesystem::path GlobalOptions::modulePath() const {
    // A --plugin value wins; otherwise the loader's default path is used.
    return pluginPath.empty() ? core::defaultModulePath() : pluginPath.path();
}

void addVersionFlag(CLI::App& app) {
    app.add_flag_callback(
        "--version", [] { throw VersionRequested(); },
        "Print the host's version and, with --plugin, the module's descriptor, then stop");
}

CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& description, GlobalOptions* global) {
    CLI::App* command = app.add_subcommand(name, description);
    addVersionFlag(*command);
    // A null `global` gives a subcommand without a --plugin option.
    if (global != nullptr) {
        command->add_option("--plugin", global->pluginPath, "The module to load")
            ->type_name("PATH")
            ->default_str("KorvelRatingPlugin next to korvel-host");
    }
    return command;
}

namespace {

const CLI::Validator kNotEmpty(
    [](const std::string& value) { return value.empty() ? std::string("needs a value, not an empty text") : ""; }, "",
    "not empty");

}  // namespace

// Sees only options that exist when it runs, so it must come after every subcommand is added.
// Positionals and flags (minimum of zero values) are skipped. Each remaining option takes no extra
// arguments, options that accept several values keep them all, and every value must be non-empty.
void applyOptionRules(CLI::App& app) {
    for (CLI::App* command : app.get_subcommands({})) {
        for (CLI::Option* option : command->get_options()) {
            if (option->get_positional() || option->get_expected_min() == 0) continue;
            option->allow_extra_args(false);
            if (option->get_items_expected_max() > 1) option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
            option->check(kNotEmpty);
        }
    }
}

}  // namespace korvel::cli
