// Scripted input for the settings window, as `korvel-host panel` and scenario `panel` steps give it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/base/result.h"
#include "host/core/setting_store.h"
#include "host/gui/settings_window_host.h"

namespace korvel::gui {

struct PanelInput {
    enum class Kind { Click, Drag, Hover };
    Kind kind = Kind::Click;
    std::string label;  // the widget's label
    int value = 0;      // Drag: the value the slider is to show
};

// "LABEL=VALUE" (split at the last '='), as --drag takes it.
Result<PanelInput> parseDragInput(std::string_view text);

// Applies the inputs in order; stops at the first that fails, with its message.
Result<std::monostate> runPanelScript(SettingsWindowHost& window, const std::vector<PanelInput>& inputs);

// Labels the inputs name that the panel has no widget for, each once, in order of the inputs.
std::vector<std::string> unknownLabels(const std::vector<PanelInput>& inputs, const std::vector<std::string>& known);

// The error for an unknown label, listing the widgets there are.
std::string unknownLabelMessage(std::string_view label, const std::vector<std::string>& known);

// "name value" for every registered setting, in name order, the value as the store's text.
std::vector<std::string> settingValueLines(const core::SettingStore& settings);

}  // namespace korvel::gui
