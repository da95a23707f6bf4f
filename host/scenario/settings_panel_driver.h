// Runs scenario `panel` steps in the host's settings window: the GUI runtime behind the scenario runner.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/gui/settings_window_host.h"
#include "host/scenario/panel_driver.h"

namespace korvel::scenario {

class SettingsPanelDriver : public PanelDriver {
public:
    // Clicks, then drags, then the hover, in the step's order; with a snapshot name, the window's
    // picture as NAME.png. The summary is every setting as "name value" afterwards. One settings
    // window serves all steps of a session, so the plugin adopts the context once.
    Result<PanelOutcome> run(const PanelAction& action, const std::optional<std::string>& snapshot,
                             core::HostState& host, session::PluginSession& session) override;

private:
    std::unique_ptr<gui::SettingsWindowHost> window_;
    const void* windowPlugin_ = nullptr;  // the plugin instance window_ was opened for
};

}  // namespace korvel::scenario
