// Scenario panel steps, and the panel command's inputs, through the headless settings window.
#include "host/scenario/settings_panel_driver.h"

#include "host/core/host_state.h"
#include "host/picture/png_writer.h"
#include "host/session/plugin_session.h"

namespace korvel::scenario {

// Hands back the cached window while the session still runs the plugin instance it was opened for.
// A different instance, as after a reload, gets a fresh window, so the new instance adopts the
// context again. A session that is not running fails before any window is touched or opened.
Result<gui::SettingsWindowHost*> SettingsPanelDriver::window(session::PluginSession& session) {
    if (!session.running()) return Error{"the plugin is not loaded"};
    if (window_ == nullptr || windowPlugin_ != session.plugin()) {
        // The old window is destroyed before the new one opens, so two never exist at once; if the
        // open then fails, the driver is left with no window.
        window_.reset();
        auto opened = gui::SettingsWindowHost::open(session);
        if (!opened) return Error{opened.error()};
        window_ = std::move(opened.value());
        windowPlugin_ = session.plugin();
    }
    return window_.get();
}

// The inputs run whether or not `draw` is set; a failing input stops the script and no picture is
// taken.
Result<std::optional<picture::Picture>> SettingsPanelDriver::runInputs(const std::vector<gui::PanelInput>& inputs,
                                                                       bool draw, session::PluginSession& session) {
    auto opened = window(session);
    if (!opened) return Error{opened.error()};
    gui::SettingsWindowHost& host = **opened;
    auto done = gui::runPanelScript(host, inputs);
    if (!done) return Error{done.error()};
    if (!draw) return std::optional<picture::Picture>();
    // Inputs {Click "A", Hover "B"} leave the pointer over B, so its tooltip is drawn; {Hover "B",
    // Click "A"} or an empty list park the pointer first.
    const bool hoverLast = !inputs.empty() && inputs.back().kind == gui::PanelInput::Kind::Hover;
    if (!hoverLast) host.parkPointer();
    return std::optional<picture::Picture>(host.snapshot());
}

Result<PanelOutcome> SettingsPanelDriver::run(const PanelAction& action, const std::optional<std::string>& snapshot,
                                              core::HostState& host, session::PluginSession& session) {
    std::vector<gui::PanelInput> inputs;
    // Clicks carry the value 0; only drags use their value. The click, drag, hover order is fixed
    // by these three statements, not by how the step listed them.
    for (const std::string& label : action.clicks) inputs.push_back({gui::PanelInput::Kind::Click, label, 0});
    for (const auto& [label, value] : action.drags) inputs.push_back({gui::PanelInput::Kind::Drag, label, value});
    if (action.hover) inputs.push_back({gui::PanelInput::Kind::Hover, *action.hover, 0});
    // A picture is drawn only when the step names a snapshot.
    auto drawn = runInputs(inputs, snapshot.has_value(), session);
    if (!drawn) return Error{drawn.error()};

    PanelOutcome outcome;
    if (snapshot) {
        // `drawn` holds a picture here because `snapshot` set `draw` above.
        auto bytes = picture::encodePng(**drawn);
        if (!bytes) return Error{bytes.error()};
        outcome.files.push_back(SnapshotFile{*snapshot + ".png", std::move(bytes.value())});
    }
    // Read after the inputs ran, so the summary shows the values the clicks and drags left.
    outcome.summary = gui::settingValueLines(host.settings());
    return outcome;
}

}  // namespace korvel::scenario
