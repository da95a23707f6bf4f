// The overlay's rows as the plugin drew them, read back from a frame's draw calls.
#pragma once

#include <string>
#include <vector>

#include "host/canvas/recording_canvas.h"

namespace korvel::feed_run {

// The texts after the first (the title), up to the end of the frame or the same title again (a
// second registration draws the overlay twice): one per row, in drawing order.
std::vector<std::string> drawnRows(const std::vector<canvas::DrawCall>& calls);

}  // namespace korvel::feed_run
