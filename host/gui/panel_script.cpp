// Scripted settings-window input.
#include "host/gui/panel_script.h"

#include <algorithm>

#include "host/base/terminal_text.h"
#include "host/base/whole_number.h"

namespace korvel::gui {

// Splitting at the last '=' keeps any '=' inside the label: "a=b=7" gives label "a=b" and value 7.
// An '=' at position 0 would leave an empty label, so it is rejected, as is text with no '=' at
// all. The message quotes the text through terminalText rather than raw.
Result<PanelInput> parseDragInput(std::string_view text) {
    const auto equals = text.rfind('=');
    const std::string shown = base::terminalText(text, true);
    if (equals == std::string_view::npos || equals == 0) {
        return Error{"drag " + shown + " is not LABEL=VALUE"};
    }
    // Everything after the last '=' must parse as a whole int; the parser's own error is appended
    // to the drag text.
    const auto value = base::parseWholeNumber<int>(text.substr(equals + 1));
    if (!value) return Error{"drag " + shown + ": " + value.error()};
    return PanelInput{PanelInput::Kind::Drag, std::string(text.substr(0, equals)), *value};
}

// Inputs are applied to the live window one by one, so when one fails the earlier ones have
// already taken effect and are not undone.
Result<std::monostate> runPanelScript(SettingsWindowHost& window, const std::vector<PanelInput>& inputs) {
    for (const PanelInput& input : inputs) {
        Result<std::monostate> done = std::monostate{};
        switch (input.kind) {
            case PanelInput::Kind::Click: done = window.click(input.label); break;
            case PanelInput::Kind::Drag: done = window.drag(input.label, input.value); break;
            case PanelInput::Kind::Hover: done = window.hover(input.label); break;
        }
        if (!done) return done;
    }
    return std::monostate{};
}

// Checking the growing result as well as KNOWN lists a repeated unknown label only at its first
// appearance, keeping input order.
std::vector<std::string> unknownLabels(const std::vector<PanelInput>& inputs, const std::vector<std::string>& known) {
    std::vector<std::string> unknown;
    for (const PanelInput& input : inputs) {
        const bool isKnown = std::find(known.begin(), known.end(), input.label) != known.end();
        const bool listed = std::find(unknown.begin(), unknown.end(), input.label) != unknown.end();
        if (!isKnown && !listed) unknown.push_back(input.label);
    }
    return unknown;
}

std::string unknownLabelMessage(std::string_view label, const std::vector<std::string>& known) {
    std::string message = "no widget labelled " + base::terminalText(label, true) + " in the settings panel";
    // With no widgets at all there is nothing to list, so the message ends with that note instead
    // of an empty list.
    if (known.empty()) return message + " (it shows no widgets)";
    message += "; its widgets are";
    // Widgets are listed in the order of KNOWN, comma-separated, each made printable the same way
    // as the label.
    for (std::size_t i = 0; i < known.size(); ++i)
        message += (i == 0 ? " " : ", ") + base::terminalText(known[i], true);
    return message;
}

std::vector<std::string> settingValueLines(const core::SettingStore& settings) {
    std::vector<std::string> lines;
    // Unregistered settings in the store are skipped, and the order is whatever all() yields.
    for (const core::Setting* setting : settings.all()) {
        if (setting->registered) lines.push_back(setting->name + " " + setting->text);
    }
    return lines;
}

}  // namespace korvel::gui
