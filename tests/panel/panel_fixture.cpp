// Test hosts for the settings panel.
#include "tests/panel/panel_fixture.h"

#include <stdexcept>

#include "host/session/plugin_session.h"
#include "pluginsdk/cvar_manager_wrapper.h"
#include "tests/support/plugin_settings.h"
#include "tests/support/test_paths.h"

namespace korvel::test {

// The harness loads and starts the module with the presets, then the settings window opens on its
// session. A constructor cannot return a Result, so failure is thrown.
PanelHost::PanelHost(std::vector<std::pair<std::string, std::string>> presets) : harness_(std::move(presets)) {
    auto opened = gui::SettingsWindowHost::open(harness_.session());
    if (!opened) throw std::runtime_error(opened.error());
    window_ = std::move(opened.value());
}

// An unregistered name gives the text (missing) instead of failing, so a comparison against a real
// value simply does not match.
std::string PanelHost::value(const std::string& name) {
    const core::Setting* setting = harness_.host().settings().find(name);
    return setting != nullptr ? setting->text : "(missing)";
}

// Only setValue entries recorded since the trace was last cleared are returned; reading values
// adds none.
std::vector<std::string> PanelHost::writes() { return harness_.host().trace().matching("setValue"); }

const std::vector<std::pair<std::string, std::string>>& panelVariables() {
    // Built once on first use, with the same order and defaults as kPluginSettings.
    static const std::vector<std::pair<std::string, std::string>> variables = [] {
        std::vector<std::pair<std::string, std::string>> list;
        for (const PluginSetting& setting : kPluginSettings) list.emplace_back(setting.name, setting.defaultText);
        return list;
    }();
    return variables;
}

// Registers the wanted names in panelVariables order, whatever order registered lists them in. A
// name the plugin does not use is ignored.
PartialPanel::PartialPanel(const std::vector<std::string>& registered) {
    for (const auto& [name, text] : panelVariables()) {
        for (const std::string& wanted : registered) {
            if (wanted == name) host_.settings().registerSetting(name, text, "", core::SettingFlags{});
        }
    }
    // Tracing is switched on before the module loads, so every call the plugin makes is recorded.
    host_.trace().setEnabled(true);
    auto loaded = core::loadModule(pluginModulePath());
    if (!loaded) throw std::runtime_error(loaded.error());
    module_ = std::move(loaded.value());
    // onLoad is never called. The variable manager wraps host_, so lookups see only the names
    // registered above.
    plugin_ = *module_->descriptor().createEntry();
    plugin_->variableManager = std::make_shared<CVarManagerWrapper>(host_);
    panel_ = session::findSettingsWindow(plugin_.get());
    if (panel_ == nullptr) throw std::runtime_error("the plugin has no settings panel");
    window_ = std::make_unique<gui::SettingsWindowHost>(*panel_);
}

// Teardown runs in reverse of construction. The window goes first because it was built on panel_,
// which the plugin owns; the module is unloaded last because the plugin's code lives in it.
PartialPanel::~PartialPanel() {
    window_.reset();
    module_->descriptor().releaseEntry();
    plugin_.reset();
    module_.reset();
}

}  // namespace korvel::test
