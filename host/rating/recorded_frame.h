// A recorded frame drawn again onto another canvas, so a picture needs no second plugin run.
#pragma once

#include <vector>

#include "host/canvas/recording_canvas.h"
#include "host/sdk/canvas.h"

namespace korvel::rating {

// Draws a recorded frame again onto another canvas (the size query needs no replay).
void paintCalls(const std::vector<canvas::DrawCall>& calls, sdk::Canvas& canvas);

}  // namespace korvel::rating
