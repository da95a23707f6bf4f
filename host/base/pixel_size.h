// WIDTHxHEIGHT arguments: two whole numbers, each within its own limits.
#pragma once

#include <string_view>

#include "host/base/result.h"

namespace korvel::base {

struct PixelSize {
    int width = 0;   // pixels
    int height = 0;  // pixels
};

struct PixelSizeLimits {
    int leastWidth = 1;
    int mostWidth = 1;
    int leastHeight = 1;
    int mostHeight = 1;
};

// The canvas every command draws on: `live --canvas` and a scenario's "canvas" alike. The largest is
// 7680x4320 (8K UHD), about 133 MB of pixels; past that the host's own picture would not fit in memory.
inline constexpr PixelSizeLimits kCanvasSizeLimits{320, 7680, 200, 4320};

// "1920x1080": digits, a lowercase x, digits, nothing else. The error quotes the whole text when it has
// no x, else names the side at fault: "height \"\" is not a whole number".
Result<PixelSize> parsePixelSize(std::string_view text, const PixelSizeLimits& limits);

}  // namespace korvel::base
