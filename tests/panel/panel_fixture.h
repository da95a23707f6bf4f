// Test hosts for the settings panel: the real module behind the host's settings window.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/host_state.h"
#include "host/core/module_loader.h"
#include "host/gui/settings_window_host.h"
#include "tests/support/plugin_harness.h"

namespace korvel::test {

// The module loaded and started as usual, its panel in the host's settings window.
class PanelHost {
public:
    explicit PanelHost(std::vector<std::pair<std::string, std::string>> presets = {});

    PluginHarness& harness() { return harness_; }
    gui::SettingsWindowHost& window() { return *window_; }
    core::CallTrace& trace() { return harness_.trace(); }
    std::string value(const std::string& name);  // the store's text
    std::vector<std::string> writes();           // setValue entries since the trace was last cleared

private:
    PluginHarness harness_;
    std::unique_ptr<gui::SettingsWindowHost> window_;
};

// A plugin instance whose host registered only some of the setting variables and never called
// onLoad: drawSettings meets the missing ones.
class PartialPanel {
public:
    explicit PartialPanel(const std::vector<std::string>& registered);
    ~PartialPanel();
    PartialPanel(const PartialPanel&) = delete;
    PartialPanel& operator=(const PartialPanel&) = delete;

    core::HostState& host() { return host_; }
    BakkesMod::Plugin::PluginSettingsWindow& panel() { return *panel_; }
    gui::SettingsWindowHost& window() { return *window_; }

private:
    core::HostState host_;
    std::unique_ptr<core::LoadedModule> module_;
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> plugin_;
    BakkesMod::Plugin::PluginSettingsWindow* panel_ = nullptr;
    std::unique_ptr<gui::SettingsWindowHost> window_;
};

// The plugin's seven variables with their defaults, as a host would see them registered.
const std::vector<std::pair<std::string, std::string>>& panelVariables();

}  // namespace korvel::test
