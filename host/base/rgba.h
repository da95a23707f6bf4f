// A colour with straight (not premultiplied) alpha, as pictures hold and canvases draw.
#pragma once

#include <cstdint>

namespace korvel::base {

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;  // 0 transparent, 255 opaque
};

}  // namespace korvel::base
