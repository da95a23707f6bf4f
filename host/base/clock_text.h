// A clock in seconds as whole seconds and as "M:SS": clamped before it becomes an integer.
#pragma once

#include <cstdint>
#include <string>

namespace korvel::base {

// Past any recording (real ones last under an hour); what a clock may show at most.
inline constexpr std::int64_t kMaxClockSeconds = 1'000'000'000;

// Floored; NaN and anything below zero is 0, anything above kMaxClockSeconds is that.
std::int64_t wholeSeconds(double seconds);

// "M:SS" of wholeSeconds(seconds): "0:07", "5:00", "61:40".
std::string minutesSecondsText(double seconds);

}  // namespace korvel::base
