// The status line's text and its drawing at the foot of the live window.
#include "host/gui/live_status.h"

#include <imgui.h>

#include <cmath>

namespace korvel::gui {

// Scale is rounded to a whole percent. For example, a 1280x720 canvas at scale 0.5 with the
// controls hidden gives "canvas 1280x720 shown at 50% | F1 shows the host controls".
std::string statusLineText(const LiveStatus& status) {
    std::string text = "canvas " + std::to_string(status.canvas.X) + "x" + std::to_string(status.canvas.Y);
    text += status.canvasIsWindow ? " (the window)"
                                  : " shown at " + std::to_string(std::lround(status.scale * 100.0)) + "%";
    if (!status.replay.empty()) text += " | " + status.replay;
    if (status.controlsHidden) text += " | F1 shows the host controls";
    for (const std::string& note : status.offCanvas) text += " | " + note;
    return text;
}

// The foreground draw list is drawn over every window. The backing box is the text plus 4 pixels
// each side, resting on the display's bottom edge at alpha 190, so the screen shows through. The
// text turns amber while any off-canvas notes are present, and is light grey otherwise.
void drawStatusLine(const LiveStatus& status) {
    constexpr float kPadding = 4.0F;  // pixels around the text
    const std::string text = statusLineText(status);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 textSize = ImGui::CalcTextSize(text.c_str());
    const ImVec2 start(0.0F, display.y - textSize.y - 2.0F * kPadding);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled(start, ImVec2(textSize.x + 2.0F * kPadding, display.y), IM_COL32(0, 0, 0, 190));
    const ImU32 color = status.offCanvas.empty() ? IM_COL32(220, 220, 220, 255) : IM_COL32(255, 196, 64, 255);
    list->AddText(ImVec2(kPadding, start.y + kPadding), color, text.c_str());
}

}  // namespace korvel::gui
