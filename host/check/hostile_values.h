// Values a host or a user may hand a plugin that a careful plugin must survive.
#pragma once

#include <array>
#include <climits>
#include <string_view>

namespace korvel::check {

// Setting texts: not-a-number, infinities, huge and tiny magnitudes, int limits and one past
// them, empty and junk text, and the panel's ordinary values.
inline constexpr std::array<std::string_view, 34> kHostileSettingTexts{
    "nan",
    "NaN",
    "-nan",
    "inf",
    "-inf",
    "+inf",
    "infinity",
    "-Infinity",
    "1e30",
    "-1e30",
    "1e400",
    "-1e400",
    "1e-400",
    "3.4028236e38",
    "2147483647",
    "-2147483648",
    "2147483648",
    "-2147483649",
    "99999999999999999999999",
    "",
    "   ",
    " 12 ",
    "junk",
    "0x10",
    "1e",
    "--1",
    "12abc",
    "\xff\xfe",
    "87.9",
    "-0.5",
    "0",
    "1",
    "256",
    "300",
};

// Counts a host may report for a player.
inline constexpr std::array<int, 10> kHostileCounts{0, 1, 2, 5, -1, 100, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};

// The seven settings of the Korvel Rating plugin, and one name nobody registers.
inline constexpr std::array<std::string_view, 8> kSettingNames{
    "kr_enableBool", "kr_alwaysOn", "kr_bgOpacity", "kr_bgWidth", "kr_bgHeight", "kr_bgX", "kr_bgY", "kr_unknown",
};

}  // namespace korvel::check
