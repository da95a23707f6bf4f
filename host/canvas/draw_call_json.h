// The draw log as JSON, for a page that draws it again: one object per canvas call, texts made safe to show.
#pragma once

#include <string>
#include <vector>

#include "host/canvas/recording_canvas.h"

namespace korvel::canvas {

// One line of JSON: an array with an object per call, in call order:
//   {"call":"frame","frame":N}  {"call":"size","width":W,"height":H}  {"call":"color","rgba":[R,G,B,A]}
//   {"call":"rect","from":[X,Y],"to":[X,Y]}  {"call":"position","at":[X,Y]}
//   {"call":"text","text":"...","bytes":"\"...\"","scale":[X,Y]}
// where "text" is pageDrawText (display_text.h) and "bytes" the draw log's quoting of the exact bytes drawn.
std::string drawCallsJson(const std::vector<DrawCall>& calls);

// The same calls with every frame index equal: what a page shows does not change with the frame count.
bool sameDrawing(const std::vector<DrawCall>& a, const std::vector<DrawCall>& b);

}  // namespace korvel::canvas
