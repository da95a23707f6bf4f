// Helpers for stating facts about pictures: painting a canvas, where two pictures differ.
#pragma once

#include <memory>
#include <string>

#include "host/canvas/raster_canvas.h"
#include "host/picture/picture.h"
#include "tests/support/color_text.h"

namespace korvel::test {

// A raster canvas of that size with the default font; fails the test (and returns null) otherwise.
std::unique_ptr<canvas::RasterCanvas> makeRasterCanvas(Vector2 size);
// The canvas's picture now; an empty picture (and a test failure) when it cannot be made.
picture::Picture paint(canvas::RasterCanvas& canvas);
// The picture of a canvas of that size on which nothing was drawn: the bare pitch.
picture::Picture barePitch(Vector2 size);

// Where two pictures of the same size differ: pixel count and bounding box (right, bottom exclusive).
struct Difference {
    long count = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
Difference differ(const picture::Picture& a, const picture::Picture& b);
std::string describe(const Difference& difference);

// How many pixels of the rectangle have every colour channel at least `threshold` (text is white).
long brightPixels(const picture::Picture& picture, int left, int top, int right, int bottom, int threshold = 200);

}  // namespace korvel::test
