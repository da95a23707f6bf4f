// The game screen behind the overlay: a simple top-down pitch drawn from the canvas size alone.
#pragma once

#include <imgui.h>

#include "host/sdk/canvas.h"

namespace korvel::canvas {

// The stands around the pitch: what the picture is cleared to before the pitch is painted.
inline constexpr base::Rgba kStandsColor{22, 26, 36, 255};

// Striped turf, white lines, centre circle and the two goals (blue left, orange right), scaled to
// width x height pixels from the top-left corner, on a picture cleared to kStandsColor (clearing
// is far cheaper than painting a full-screen box in software).
void paintPitch(ImDrawList& list, int width, int height);

}  // namespace korvel::canvas
