// Overtime counts up from the clock change that began it, as does a match without a time limit; regular
// time shows what remains.
#include "host/replay/match_clock.h"

#include "host/base/clock_text.h"

namespace korvel::replay {

std::string matchClock(const TimelineCursor& cursor) {
    const ClockChange* current = cursor.clock();
    if (!current) return "-:--";
    const ClockChange* overtimeStart = cursor.overtimeStart();
    const std::vector<float>& times = cursor.timeline().frameTimes;
    const std::uint32_t frame = cursor.frame();
    if (current->overtime && overtimeStart && frame < times.size() && overtimeStart->frame < times.size()) {
        const double elapsed = times[frame] - times[overtimeStart->frame];
        // Appended, not "+" + text: GCC 12 at -O3 warns falsely about the copy's size.
        std::string clock(1, '+');
        clock += base::minutesSecondsText(elapsed);
        return clock;
    }
    if (countsUp(*current) && frame < times.size() && current->frame < times.size()) {
        return base::minutesSecondsText(times[frame] - times[current->frame]);
    }
    return base::minutesSecondsText(current->secondsRemaining);
}

}  // namespace korvel::replay
