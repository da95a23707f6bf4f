// Screen coordinates and sizes in pixels.
#pragma once

#include <cstdint>

struct Vector2 {
    std::int32_t X;
    std::int32_t Y;
};
