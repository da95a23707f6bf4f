// Letterboxing of the game screen in the live window.
#include "host/gui/canvas_fit.h"

#include <algorithm>
#include <cmath>

namespace korvel::gui {

// Fits by the tighter of the two axis ratios, so the whole canvas shows. For example, a 1920x1080
// canvas in a 1280x800 window with 580 reserved leaves a width of 700. The scale is then
// min(700/1920, 800/1080) = 0.3646, which gives a 700x394 area at left 580, top 203.
WindowArea fitCanvas(Vector2 canvas, Vector2 window, int reservedLeft) {
    const double canvasWidth = std::max(canvas.X, 1);
    const double canvasHeight = std::max(canvas.Y, 1);
    // Clamping to one less than the window width always leaves at least one column for the canvas,
    // even when the reserved column is wider than the window.
    const int reserved = std::clamp(reservedLeft, 0, std::max(window.X - 1, 0));
    const int windowWidth = std::max(window.X - reserved, 1);
    const int windowHeight = std::max(window.Y, 1);
    WindowArea area;
    area.scale = std::min(windowWidth / canvasWidth, windowHeight / canvasHeight);
    area.width = std::clamp(static_cast<int>(std::lround(canvasWidth * area.scale)), 1, windowWidth);
    area.height = std::clamp(static_cast<int>(std::lround(canvasHeight * area.scale)), 1, windowHeight);
    area.left = reserved + (windowWidth - area.width) / 2;
    area.top = (windowHeight - area.height) / 2;
    return area;
}

}  // namespace korvel::gui
