// The timeline command's two outputs: a line per change for people, an object per changed frame for tools.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "host/replay/timeline_cursor.h"

namespace korvel::cli {

// Both walk CURSOR from where it stands to the last frame, once: a new cursor gives the whole match.

// "  4:32  frame 1234  Alpha (blue): goals 1" and the like, one line per change.
void writeTimelineText(std::ostream& out, std::string_view file, replay::TimelineCursor& cursor);

// One JSON object a line for each frame where a player or a team score changed, and one for the last frame.
void writeTimelineJson(std::ostream& out, std::string_view file, replay::TimelineCursor& cursor);

}  // namespace korvel::cli
