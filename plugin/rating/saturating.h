// Signed 32-bit arithmetic that stops at the limits instead of overflowing.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t clampToInt32(std::int64_t value) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < kMin ? kMin : (value > kMax ? kMax : value));
}

inline std::int32_t saturatingAdd(std::int32_t left, std::int64_t right) {
    return clampToInt32(static_cast<std::int64_t>(left) + right);
}

// Truncation toward zero; NaN gives 0 and values beyond the range give its limits.
inline std::int32_t truncateToInt32(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0F) return std::numeric_limits<std::int32_t>::max();
    if (value < -2147483648.0F) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
