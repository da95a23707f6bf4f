// Runs scenario `panel` steps in the host's settings window: the GUI runtime behind the scenario runner.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gui/panel_script.h"
#include "host/gui/settings_window_host.h"
#include "host/picture/picture.h"
#include "host/scenario/panel_driver.h"

namespace korvel::scenario {

class SettingsPanelDriver : public PanelDriver {
public:
    // Clicks, then drags, then the hover, in the step's order; with a snapshot name, the window's
    // picture as NAME.png. The summary is every setting as "name value" afterwards. One settings
    // window serves all steps of a session, so the plugin adopts the context once.
    Result<PanelOutcome> run(const PanelAction& action, const std::optional<std::string>& snapshot,
                             core::HostState& host, session::PluginSession& session) override;

    // The settings window for the session's plugin, opened once for each plugin instance.
    Result<gui::SettingsWindowHost*> window(session::PluginSession& session);

    // The inputs in the order given; with `draw`, then the window's picture, in which the pointer stays
    // only where a last hover left it, so the picture shows that tooltip and no other.
    Result<std::optional<picture::Picture>> runInputs(const std::vector<gui::PanelInput>& inputs, bool draw,
                                                      session::PluginSession& session);

private:
    std::unique_ptr<gui::SettingsWindowHost> window_;
    const void* windowPlugin_ = nullptr;  // the plugin instance window_ was opened for
};

}  // namespace korvel::scenario
