// Where a canvas of another size shows in the window: scaled to fit, aspect kept, centred between bars.
#pragma once

#include "pluginsdk/vector2.h"

namespace korvel::gui {

struct WindowArea {
    int left = 0;        // pixels from the window's left edge
    int top = 0;         // pixels from the window's top edge
    int width = 0;       // pixels
    int height = 0;      // pixels
    double scale = 1.0;  // window pixels per canvas pixel
};

// The largest area of the canvas's shape inside the window right of a column `reservedLeft` pixels
// wide, centred there; at least a pixel each way.
WindowArea fitCanvas(Vector2 canvas, Vector2 window, int reservedLeft = 0);

}  // namespace korvel::gui
