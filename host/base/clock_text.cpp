// The clamp comes first: converting a float beyond the integer's range is undefined.
#include "host/base/clock_text.h"

#include <cmath>

namespace korvel::base {

std::int64_t wholeSeconds(double seconds) {
    if (!(seconds > 0.0)) return 0;  // NaN too
    if (seconds >= static_cast<double>(kMaxClockSeconds)) return kMaxClockSeconds;
    return static_cast<std::int64_t>(std::floor(seconds));
}

std::string minutesSecondsText(double seconds) {
    const std::int64_t whole = wholeSeconds(seconds);
    const std::int64_t rest = whole % 60;
    return std::to_string(whole / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

}  // namespace korvel::base
