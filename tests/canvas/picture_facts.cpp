// Picture helpers for the canvas tests.
#include "tests/canvas/picture_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace korvel::test {

// Uses ADD_FAILURE rather than an ASSERT because gtest's fatal assertions only work in functions
// returning void. The error is recorded and the test continues; callers then stop with ASSERT_NE
// on the null result.
std::unique_ptr<canvas::RasterCanvas> makeRasterCanvas(Vector2 size) {
    auto made = canvas::RasterCanvas::create(size);
    if (!made) {
        ADD_FAILURE() << made.error();
        return nullptr;
    }
    return std::move(made.value());
}

picture::Picture paint(canvas::RasterCanvas& canvas) {
    auto picture = canvas.picture();
    if (!picture) {
        ADD_FAILURE() << picture.error();
        // A default Picture has no size, so a later differ against a real picture reports a size
        // mismatch instead of comparing pixels.
        return {};
    }
    return std::move(picture.value());
}

// The canvas gets neither beginFrame nor any draw call, so the picture is exactly what a new
// canvas holds. Every other picture is compared against this one.
picture::Picture barePitch(Vector2 size) {
    auto canvas = makeRasterCanvas(size);
    return canvas ? paint(*canvas) : picture::Picture{};
}

Difference differ(const picture::Picture& a, const picture::Picture& b) {
    Difference difference;
    if (a.width() != b.width() || a.height() != b.height()) {
        ADD_FAILURE() << "pictures differ in size: " << a.width() << "x" << a.height() << " and " << b.width() << "x"
                      << b.height();
        // On a size mismatch the Difference is left all zero, which reads as "nothing differs"
        // apart from the recorded failure.
        return difference;
    }
    // These sentinels let the first differing pixel set all four bounds at once.
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const base::Rgba p = a.at(x, y);
            const base::Rgba q = b.at(x, y);
            // Alpha is compared along with colour, so a change in alpha alone still counts as a
            // difference.
            if (p.red == q.red && p.green == q.green && p.blue == q.blue && p.alpha == q.alpha) continue;
            ++difference.count;
            left = std::min(left, x);
            top = std::min(top, y);
            // Right and bottom are one past the last differing pixel. A single changed pixel at
            // (5, 7) gives [5,7)-(6,8).
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    }
    // With no differing pixel the bounds stay 0, so callers can treat right == 0 as "nothing
    // drawn".
    if (difference.count > 0) {
        difference.left = left;
        difference.top = top;
        difference.right = right;
        difference.bottom = bottom;
    }
    return difference;
}

std::string describe(const Difference& difference) {
    return std::to_string(difference.count) + " pixels in [" + std::to_string(difference.left) + "," +
           std::to_string(difference.top) + ")-(" + std::to_string(difference.right) + "," +
           std::to_string(difference.bottom) + ")";
}

// The loops clamp the rectangle to the picture. A right edge of 1920 on a 1920-wide picture, or
// negative corners, never read outside it, and an inverted rectangle counts 0.
long brightPixels(const picture::Picture& picture, int left, int top, int right, int bottom, int threshold) {
    long count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height()); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, picture.width()); ++x) {
            const base::Rgba p = picture.at(x, y);
            if (p.red >= threshold && p.green >= threshold && p.blue >= threshold) ++count;
        }
    }
    return count;
}

}  // namespace korvel::test
