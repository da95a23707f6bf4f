// RGBA pictures in memory.
#include "host/picture/picture.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace korvel::picture {

namespace {
// The byte offset of pixel (x, y) with four bytes a pixel and no row padding, worked in size_t so
// large pictures do not overflow int; for example x 2, y 1, width 3 gives (1 * 3 + 2) * 4 = 20.
std::size_t offsetOf(int x, int y, int width) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}
}  // namespace

// Each pixel takes the fill colour, and the resize already leaves every byte zero, so an all-zero
// fill needs no loop.
Picture::Picture(int width, int height, base::Rgba fill) : width_(width), height_(height) {
    assert(width >= 0 && height >= 0);
    bytes_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (fill.red == 0 && fill.green == 0 && fill.blue == 0 && fill.alpha == 0) return;  // zeroed already
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        bytes_[i] = fill.red;
        bytes_[i + 1] = fill.green;
        bytes_[i + 2] = fill.blue;
        bytes_[i + 3] = fill.alpha;
    }
}

// The position must lie inside the picture, and only the assert checks it.
base::Rgba Picture::at(int x, int y) const {
    assert(contains(x, y));
    const std::size_t offset = offsetOf(x, y, width_);
    return base::Rgba{bytes_[offset], bytes_[offset + 1], bytes_[offset + 2], bytes_[offset + 3]};
}

// Like at, this takes only positions inside the picture, checked by the assert alone.
void Picture::set(int x, int y, base::Rgba color) {
    assert(contains(x, y));
    const std::size_t offset = offsetOf(x, y, width_);
    bytes_[offset] = color.red;
    bytes_[offset + 1] = color.green;
    bytes_[offset + 2] = color.blue;
    bytes_[offset + 3] = color.alpha;
}

// Each edge is clamped into the picture, right never below left and bottom never below top, so a
// rectangle wholly outside gives an empty picture and a negative size counts as zero; long long
// keeps x + width from overflowing. For example, a 10x10 picture cropped at (-3, 8) with size 5x5
// gives left 0, top 8, right 2, bottom 10: a 2x2 part.
Picture Picture::crop(int x, int y, int width, int height) const {
    const auto cut = [](long long value, long long low, long long high) {
        return static_cast<int>(std::clamp(value, low, high));
    };
    const int left = cut(x, 0, width_);
    const int top = cut(y, 0, height_);
    const int right = cut(static_cast<long long>(x) + std::max(width, 0), left, width_);
    const int bottom = cut(static_cast<long long>(y) + std::max(height, 0), top, height_);
    Picture part(right - left, bottom - top);
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) part.set(column - left, row - top, at(column, row));
    }
    return part;
}

}  // namespace korvel::picture
