// Says where a frame's box or rows run past the canvas the plugin asked the size of.
#pragma once

#include <string>
#include <vector>

#include "host/canvas/recording_canvas.h"

namespace korvel::canvas {

// One line for the box and one for each row that starts outside the canvas, from a frame's recorded
// calls; none when everything is on it. The box's line gives the largest kr_bgX that keeps it on.
std::vector<std::string> offCanvasNotes(const std::vector<DrawCall>& calls);

}  // namespace korvel::canvas
