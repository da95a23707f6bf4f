// An RGBA picture in memory: what the software renderer produces and PNG files hold.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/rgba.h"

namespace korvel::picture {

class Picture {
public:
    Picture() = default;
    Picture(int width, int height, base::Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Row-major, four bytes a pixel (red, green, blue, alpha), rows without padding.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    base::Rgba at(int x, int y) const;
    void set(int x, int y, base::Rgba color);
    // The part inside the rectangle, cut to the picture's bounds.
    Picture crop(int x, int y, int width, int height) const;

    friend bool operator==(const Picture&, const Picture&) = default;

private:
    int width_ = 0;   // pixels
    int height_ = 0;  // pixels
    std::vector<std::uint8_t> bytes_;
};

}  // namespace korvel::picture
