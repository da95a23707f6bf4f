// A Dear ImGui context owned by the host, ready for headless frames: fonts built, size and time set.
#pragma once

#include <imgui.h>

#include "host/picture/current_gui_context.h"

namespace korvel::gui {

struct GuiContextOptions {
    ImVec2 displaySize{640.0F, 400.0F};  // pixels
    float fontSize = 15.0F;              // pixels
    float frameSeconds = 1.0F / 60.0F;   // the fixed time step of every frame
    bool useSystemFont = true;           // DejaVu Sans when installed, else ImGui's own font
    ImFontAtlas* sharedFonts = nullptr;  // fonts another context built, used instead of building them again
};

class GuiContext {
public:
    explicit GuiContext(const GuiContextOptions& options = {});
    ~GuiContext();
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

    ImGuiContext* get() const { return context_; }
    ImGuiIO& io() const;
    ImFont* font() const { return font_; }
    bool usesSystemFont() const { return systemFont_; }  // false over shared fonts

private:
    ImGuiContext* context_;
    ImFont* font_ = nullptr;
    bool systemFont_ = false;
};

// Where the host looks for its TrueType font.
inline constexpr const char* kSystemFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace korvel::gui
