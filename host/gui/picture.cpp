// RGBA pictures in memory.
#include "host/gui/picture.h"

#include <cassert>
#include <cstddef>

namespace korvel::host {

namespace {
// Rows are packed top to bottom at 4 bytes per pixel. For x=2, y=1, width=3 the offset is
// (1*3+2)*4 = 20. Converting to size_t before multiplying keeps large pictures from overflowing
// int.
std::size_t offsetOf(int x, int y, int width) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}
}  // namespace

Picture::Picture(int width, int height, Rgba fill) : width_(width), height_(height) {
    assert(width >= 0 && height >= 0);
    // A zero width or height gives an empty byte vector. Otherwise every pixel starts as FILL,
    // stored red, green, blue, alpha.
    bytes_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        bytes_[i] = fill.red;
        bytes_[i + 1] = fill.green;
        bytes_[i + 2] = fill.blue;
        bytes_[i + 3] = fill.alpha;
    }
}

Rgba Picture::at(int x, int y) const {
    // Bounds are checked only by assert; channel order matches the constructor's.
    assert(contains(x, y));
    const std::size_t offset = offsetOf(x, y, width_);
    return Rgba{bytes_[offset], bytes_[offset + 1], bytes_[offset + 2], bytes_[offset + 3]};
}

void Picture::set(int x, int y, Rgba color) {
    assert(contains(x, y));
    const std::size_t offset = offsetOf(x, y, width_);
    bytes_[offset] = color.red;
    bytes_[offset + 1] = color.green;
    bytes_[offset + 2] = color.blue;
    bytes_[offset + 3] = color.alpha;
}

}  // namespace korvel::host
