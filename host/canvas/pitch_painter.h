// The game screen behind the overlay: a simple top-down pitch drawn from the canvas size alone.
#pragma once

#include <imgui.h>

namespace korvel::host {

// Stands, striped turf, white lines, centre circle and the two goals (blue left, orange right),
// scaled to width x height pixels from the top-left corner.
void paintPitch(ImDrawList& list, int width, int height);

}  // namespace korvel::host
