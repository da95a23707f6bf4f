// Frames of the host's settings window with a module's panel drawn into it, for checks and fuzzing.
#pragma once

#include <memory>

#include "host/gui/gui_context.h"
#include "pluginsdk/bakkesmod_plugin.h"

namespace korvel::check {

class PanelFrames {
public:
    PanelFrames();

    // One frame with the mouse at (x, y) and its button down or up. Returns how many windows the
    // panel began and did not end; the host ends them, so the next frame starts clean. What the
    // panel throws passes on, after the frame is closed.
    int draw(BakkesMod::Plugin::PluginSettingsWindow& panel, float x, float y, bool buttonDown);
    // A new GUI context over the same fonts: the next frame is drawn as the first one was, whatever
    // the frames before it did (mouse, active widget, window state, time).
    void reset();

    float width() const { return 640.0F; }
    float height() const { return 400.0F; }

private:
    gui::GuiContext fonts_;                     // owns the built fonts, never drawn in
    std::unique_ptr<gui::GuiContext> context_;  // over fonts_' atlas
};

}  // namespace korvel::check
