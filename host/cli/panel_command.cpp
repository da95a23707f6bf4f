// panel: the plugin's settings panel drawn headless after scripted clicks, drags and hovers.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/base/terminal_text.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/core/host_state.h"
#include "host/gui/panel_script.h"
#include "host/picture/png_writer.h"
#include "host/scenario/settings_panel_driver.h"
#include "host/session/plugin_session.h"

namespace korvel::cli {

namespace {

// Each input kind keeps its own list of values, so the order across kinds is lost here and is
// recovered from the parse order in scriptInOrder; sets stay as NAME=VALUE texts until runPanel
// splits them.
struct PanelOptions {
    std::vector<std::string> clicks;
    std::vector<std::string> drags;
    std::vector<std::string> hovers;
    std::vector<std::string> sets;
    PathArgument out{"out/panel.png"};
};

// Stores the exit code that the shared fail returns for "panel" in the outcome, so each early
// return in runPanel leaves that code behind.
void fail(Outcome& outcome, ExitCode code, const std::string& message) {
    outcome.exitCode = fail("panel", message, code);
}

// The inputs in command-line order, whatever options they came from.
Result<std::vector<gui::PanelInput>> scriptInOrder(CLI::App& command, const PanelOptions& options) {
    std::vector<gui::PanelInput> inputs;
    std::size_t click = 0;
    std::size_t drag = 0;
    std::size_t hover = 0;
    // parse_order lists an option once per use, so each --click, --hover or --drag moves its own
    // index one step into its value list; "--click a --hover b --click c" gives Click a, Hover b,
    // Click c, and uses of --set and --out match no branch.
    for (const CLI::Option* option : command.parse_order()) {
        const std::string name = option->get_name();
        if (name == "--click") {
            // A click or hover carries only its label, with the last field left 0.
            inputs.push_back({gui::PanelInput::Kind::Click, options.clicks.at(click++), 0});
        } else if (name == "--hover") {
            inputs.push_back({gui::PanelInput::Kind::Hover, options.hovers.at(hover++), 0});
        } else if (name == "--drag") {
            // A drag's LABEL=VALUE text is parsed here, and the first one that fails ends the
            // whole script with its error, which runPanel reports as a usage error.
            auto parsed = gui::parseDragInput(options.drags.at(drag++));
            if (!parsed) return Error{parsed.error()};
            inputs.push_back(*parsed);
        }
    }
    return inputs;
}

// Lists only the settings marked registered, joined by ", ", for the message about an unknown
// --set name; the text is empty when none are registered.
std::string registeredNames(const core::SettingStore& settings) {
    std::string names;
    for (const core::Setting* setting : settings.all()) {
        if (setting->registered) names += (names.empty() ? "" : ", ") + setting->name;
    }
    return names;
}

// The script is built before the plugin loads, so a malformed drag fails without starting a
// session; the --set values are supplied before the start, and their names are checked only after
// it.
void runPanel(CLI::App& command, const GlobalOptions& global, const PanelOptions& options, Outcome& outcome) {
    auto script = scriptInOrder(command, options);
    if (!script) return fail(outcome, kUsage, script.error());

    core::HostState host;
    std::vector<std::string> setNames;
    for (const std::string& assignment : options.sets) {
        const auto equals = assignment.find('=');
        // Text with no '=' is refused, and so is text with an empty name such as "=5"; an empty
        // value such as "gain=" passes and is supplied as empty text.
        if (equals == std::string::npos || equals == 0) {
            return fail(outcome, kUsage, "--set " + base::terminalText(assignment, true) + " is not NAME=VALUE");
        }
        // Only the text before the first '=' is the name, so "a=b=c" gives a the value "b=c".
        setNames.push_back(assignment.substr(0, equals));
        // Held before the module loads, as the host's configuration would hold it.
        host.settings().supply(setNames.back(), assignment.substr(equals + 1));
    }

    // A plugin that cannot start is a failure, not a usage error, even though the --set names are
    // not checked yet.
    auto session = session::PluginSession::start(host, global.modulePath());
    if (!session) return fail(outcome, kFailure, session.error());
    for (const std::string& name : setNames) {
        if (host.settings().find(name) == nullptr) {
            return fail(outcome, kUsage,
                        "unknown setting " + base::terminalText(name, true) + "; the plugin's settings are " +
                            base::terminalText(registeredNames(host.settings()), false));
        }
    }
    scenario::SettingsPanelDriver driver;
    auto window = driver.window(**session);
    if (!window) return fail(outcome, kFailure, window.error());

    // Labels are checked only when there is input, and only the first unknown label is reported;
    // an empty script draws the panel as it loads.
    if (!script->empty()) {
        const auto known = (*window)->labels();
        const auto unknown = gui::unknownLabels(*script, known);
        if (!unknown.empty()) return fail(outcome, kUsage, gui::unknownLabelMessage(unknown.front(), known));
    }
    auto drawn = driver.runInputs(*script, true, **session);
    if (!drawn) return fail(outcome, kFailure, drawn.error());
    auto written = picture::writePng(**drawn, options.out.path());
    if (!written) return fail(outcome, kFailure, written.error());
    note("panel", "picture " + base::terminalText(written->string(), false));
    // The setting values go to standard output only after the picture is written, so a failed
    // write prints none of them.
    for (const std::string& line : gui::settingValueLines(host.settings())) {
        std::cout << base::terminalText(line, false) << '\n';
    }
    // stop is reached only when every earlier step succeeded; if it fails, the exit code is
    // kFailure even though the picture and the values are already out.
    if (auto stopped = (*session)->stop(); !stopped) return fail(outcome, kFailure, stopped.error());
}

// An option given once per value, each use taking exactly one.
void addRepeatable(CLI::App& command, const std::string& name, std::vector<std::string>& values,
                   const std::string& help) {
    // allow_extra_args(false) makes "--click a b" take only a, and TakeAll keeps every use, so
    // "--click a --click b" gives {a, b} and not just the last value.
    command.add_option(name, values, help)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

}  // namespace

void addPanelCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome) {
    // Shared so the options outlive this function: the callback keeps a copy of the pointer, while
    // global and outcome are captured by reference and must outlive the parse.
    auto options = std::make_shared<PanelOptions>();
    CLI::App* command = addCommand(app, "panel",
                                   "Draw the plugin's settings panel headless after scripted input, write the "
                                   "picture and print the setting values",
                                   &global);
    addRepeatable(*command, "--click", options->clicks, "click the widget with this label (repeatable)");
    addRepeatable(*command, "--drag", options->drags, "drag the slider LABEL to VALUE: LABEL=VALUE (repeatable)");
    addRepeatable(*command, "--hover", options->hovers, "rest the pointer on the widget with this label (repeatable)");
    addRepeatable(*command, "--set", options->sets,
                  "a setting value the host holds before loading: NAME=VALUE (repeatable)");
    // capture_default_str shows "out/panel.png" in --help through PathArgument's operator<<.
    command->add_option("--out", options->out, "picture file to write (PNG)")->capture_default_str();
    command->callback([command, &global, options, &outcome] { runPanel(*command, global, *options, outcome); });
}

}  // namespace korvel::cli
