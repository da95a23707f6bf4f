// The live window's status line: the canvas and its scale, the hidden controls' key, where the overlay runs off.
#pragma once

#include <string>
#include <vector>

#include "pluginsdk/vector2.h"

namespace korvel::gui {

struct LiveStatus {
    Vector2 canvas{0, 0};         // pixels the plugin draws on
    bool canvasIsWindow = false;  // the canvas follows the window's pixels
    double scale = 1.0;           // window pixels per canvas pixel
    bool controlsHidden = false;
    std::string replay;                  // the saved match's clock, when one plays
    std::vector<std::string> offCanvas;  // notes on what runs past the canvas, as play prints them
};

// One line, parts joined by " | ".
std::string statusLineText(const LiveStatus& status);

// Draws the line along the window's bottom edge, over everything, in the current ImGui frame; the
// off-canvas notes make it stand out.
void drawStatusLine(const LiveStatus& status);

}  // namespace korvel::gui
