// The timeline command's two outputs: a line per change for people, an object per changed frame for tools.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "host/replay/timeline_cursor.h"

namespace korvel::cli {

// What the file's header says beside its stream.
struct HeaderFacts {
    std::array<std::int32_t, 2> score{0, 0};  // blue, orange; an absent score is 0
    bool streamComplete = true;               // the stream was decoded to its end
};

// The match's final score: per team the header's, or the stream's where the header has fewer (a
// header omits a score of 0). A file saved at a goal has it in the header, its stream one short.
std::array<std::int32_t, 2> finalScore(const replay::MatchTimeline& timeline, const HeaderFacts& header);

// Both walk CURSOR from where it stands to the last frame, once: a new cursor gives the whole match.

// "  4:32  frame 1234  Alpha: goals 1" and the like, one line per change; a goal the header has and
// the whole stream lacks is said at the last frame.
void writeTimelineText(std::ostream& out, std::string_view file, replay::TimelineCursor& cursor,
                       const HeaderFacts& header);

// One JSON object a line for each frame where a player or a team score changed, and one for the last frame.
void writeTimelineJson(std::ostream& out, std::string_view file, replay::TimelineCursor& cursor);

}  // namespace korvel::cli
