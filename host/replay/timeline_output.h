// The timeline command's two outputs: a line per change for people, an object per changed frame for tools.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "host/replay/match_timeline.h"

namespace korvel::replay {

// The match clock at the end of `frame`: seconds remaining as "m:ss", "+m:ss" into overtime, "-:--"
// before the stream has sent any clock.
std::string matchClock(const MatchTimeline& timeline, std::uint32_t frame);

// "  4:32  frame 1234  Alpha (blue): goals 1" and the like, one line per change.
void writeTimelineText(std::ostream& out, std::string_view file, const MatchTimeline& timeline);

// One JSON object a line for each frame where a player or a team score changed, and one for the last frame.
void writeTimelineJson(std::ostream& out, std::string_view file, const MatchTimeline& timeline);

}  // namespace korvel::replay
