// Reading a live screenshot by patches: how bright a square of it is.
#pragma once

#include "host/picture/picture.h"

namespace korvel::test {

// Mean brightness of the square of `size` pixels at (left, top), 0..765.
inline int brightness(const korvel::picture::Picture& picture, int left, int top, int size) {
    long total = 0;
    for (int y = top; y < top + size; ++y) {
        for (int x = left; x < left + size; ++x) {
            const auto pixel = picture.at(x, y);
            total += pixel.red + pixel.green + pixel.blue;
        }
    }
    return static_cast<int>(total / (size * size));
}

}  // namespace korvel::test
