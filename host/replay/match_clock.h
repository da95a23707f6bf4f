// The match clock as a player reads it, at a cursor's frame: what `timeline` prints and a leaver's time.
#pragma once

#include <string>

#include "host/replay/timeline_cursor.h"

namespace korvel::replay {

// Seconds remaining as "m:ss", "+m:ss" into overtime, "-:--" before the stream has sent any clock; a
// match without a time limit counts up, "m:ss" of the recording's time since that clock came.
std::string matchClock(const TimelineCursor& cursor);

}  // namespace korvel::replay
