// The settings panel: one Dear ImGui widget per setting variable, then the credit lines.
#include <imgui.h>

#include <array>
#include <cstddef>

#include "plugin/korvel_rating_plugin.h"
#include "plugin/rating/saturating.h"
#include "plugin/setting_table.h"

namespace {

enum class WidgetKind { Checkbox, IntSlider, PercentSlider };

// A row of the panel; the variable it shows is the setting table's entry at the same place.
struct PanelRow {
    WidgetKind kind;
    const char* label;
    int min;
    int max;
    const char* tooltip;
};

constexpr std::array<PanelRow, kSettingVariables.size()> kPanelRows{{
    {WidgetKind::Checkbox, "Enable plugin", 0, 0, "Toggle plugin"},                                   // kr_enableBool
    {WidgetKind::Checkbox, "Always on", 0, 0, "Toggle display always on"},                            // kr_alwaysOn
    {WidgetKind::IntSlider, "Overlay background opacity", 0, 255, "Opacity of the in-game overlay"},  // kr_bgOpacity
    {WidgetKind::IntSlider, "Overlay background width", 0, 500, "Width of the in-game overlay"},      // kr_bgWidth
    {WidgetKind::IntSlider, "Overlay background height", 0, 500, "Height of the in-game overlay"},    // kr_bgHeight
    {WidgetKind::PercentSlider, "Overlay X location", 0, 100, "X location of the in-game overlay"},   // kr_bgX
    {WidgetKind::PercentSlider, "Overlay Y location", 0, 100, "Y location of the in-game overlay"},   // kr_bgY
}};

constexpr bool tooltipsHaveNoConversion() {
    for (const PanelRow& row : kPanelRows)
        for (const char* c = row.tooltip; *c != '\0'; ++c)
            if (*c == '%') return false;
    return true;
}
static_assert(tooltipsHaveNoConversion(), "a tooltip is passed as a format and must not hold a '%'");

// Edits a local copy of the value and writes it back only when the widget reports a change.
void drawRow(const PanelRow& row, CVarWrapper& variable) {
    if (row.kind == WidgetKind::Checkbox) {
        bool value = variable.getBoolValue();
        if (ImGui::Checkbox(row.label, &value)) variable.setValue(value ? 1 : 0);
    } else {
        int value =
            row.kind == WidgetKind::IntSlider ? variable.getIntValue() : truncateToInt32(variable.getFloatValue());
        if (ImGui::SliderInt(row.label, &value, row.min, row.max)) variable.setValue(value);
    }
    // Each tooltip is passed as its own format: the texts are constants of this file without a '%'.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    if (ImGui::IsItemHovered()) ImGui::SetTooltip(row.tooltip);
#pragma GCC diagnostic pop
}

// Draws row `index` and, if its variable exists, everything after it. Each row's handle is a local of
// its own call, obtained without a copy, so every handle stays held until the draw ends and the
// handles are released latest first, also when a host call throws.
void drawRowsFrom(CVarManagerWrapper& variables, std::size_t index) {
    if (index == kPanelRows.size()) {
        ImGui::Separator();
        ImGui::LabelText("", "Plugin made by Orrenby");
        ImGui::LabelText("", "Original Pelmar plugin by Tuvallo");
        return;
    }
    CVarWrapper variable = variables.getCvar(kSettingVariables[index].name);
    if (!variable) return;
    drawRow(kPanelRows[index], variable);
    drawRowsFrom(variables, index + 1);
}

}  // namespace

void KorvelRatingPlugin::drawSettings() { drawRowsFrom(*variableManager, 0); }

std::string KorvelRatingPlugin::panelName() { return "Korvel Rating"; }

void KorvelRatingPlugin::adoptGuiContext(std::uintptr_t context) {
    ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(context));
}
