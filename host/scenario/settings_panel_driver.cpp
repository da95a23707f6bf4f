// Scenario panel steps through the headless settings window.
#include "host/scenario/settings_panel_driver.h"

#include <vector>

#include "host/core/host_state.h"
#include "host/gui/panel_script.h"
#include "host/picture/png_writer.h"
#include "host/session/plugin_session.h"

namespace korvel::scenario {

Result<PanelOutcome> SettingsPanelDriver::run(const PanelAction& action, const std::optional<std::string>& snapshot,
                                              core::HostState& host, session::PluginSession& session) {
    if (!session.running()) return Error{"the plugin is not loaded"};
    if (window_ == nullptr || windowPlugin_ != session.plugin()) {
        window_.reset();
        auto opened = gui::SettingsWindowHost::open(session);
        if (!opened) return Error{opened.error()};
        window_ = std::move(opened.value());
        windowPlugin_ = session.plugin();
    }

    std::vector<gui::PanelInput> inputs;
    for (const std::string& label : action.clicks) inputs.push_back({gui::PanelInput::Kind::Click, label, 0});
    for (const auto& [label, value] : action.drags) inputs.push_back({gui::PanelInput::Kind::Drag, label, value});
    if (action.hover) inputs.push_back({gui::PanelInput::Kind::Hover, *action.hover, 0});
    auto done = gui::runPanelScript(*window_, inputs);
    if (!done) return Error{done.error()};

    PanelOutcome outcome;
    if (snapshot) {
        // The pointer stays only where a hover left it, so the picture shows that tooltip and no other.
        if (!action.hover) window_->parkPointer();
        auto bytes = picture::encodePng(window_->snapshot());
        if (!bytes) return Error{bytes.error()};
        outcome.files.push_back(SnapshotFile{*snapshot + ".png", std::move(bytes.value())});
    }
    outcome.summary = gui::settingValueLines(host.settings());
    return outcome;
}

}  // namespace korvel::scenario
