// The draw log as JSON, for a page that draws it again: one object per canvas call, texts made safe to show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/canvas/recording_canvas.h"

namespace korvel::canvas {

// The text as a page shows it: valid UTF-8 in which every byte that does not print as itself (a byte
// outside a well-formed sequence, a control, a bidirectional control) is U+FFFD, so no name can end a
// line or reorder the rating drawn after it.
std::string shownText(std::string_view bytes);

// One line of JSON: an array with an object per call, in call order:
//   {"call":"frame","frame":N}  {"call":"size","width":W,"height":H}  {"call":"color","rgba":[R,G,B,A]}
//   {"call":"rect","from":[X,Y],"to":[X,Y]}  {"call":"position","at":[X,Y]}
//   {"call":"text","text":"...","bytes":"\"...\"","scale":[X,Y]}
// where "text" is shownText and "bytes" the draw log's quoting of the exact bytes drawn.
std::string drawCallsJson(const std::vector<DrawCall>& calls);

// The same calls with every frame index equal: what a page shows does not change with the frame count.
bool sameDrawing(const std::vector<DrawCall>& a, const std::vector<DrawCall>& b);

}  // namespace korvel::canvas
