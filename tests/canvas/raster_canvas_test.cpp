// The raster canvas on its own: sizes, clipping, extreme input, text scales and bytes, repeatability.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "tests/canvas/picture_facts.h"
#include "tests/support/scratch_folder.h"

namespace korvel::test {
namespace {

// Used for most cases so each paint stays small.
constexpr Vector2 kSmall{320, 180};
// Full alpha makes drawn pixels equal this colour exactly, with no blending, which lets the box
// test compare corner pixels to it.
constexpr base::Rgba kRed{255, 0, 0, 255};
constexpr base::Rgba kWhite{255, 255, 255, 255};

// Odd sizes catch a picture rounded or swapped away from the canvas size.
TEST(RasterCanvas, PictureHasTheCanvasSizeAndBadSizesAreRefused) {
    auto canvas = makeRasterCanvas(Vector2{333, 77});
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->size().X, 333);
    EXPECT_EQ(canvas->size().Y, 77);
    const picture::Picture picture = paint(*canvas);
    EXPECT_EQ(picture.width(), 333);
    EXPECT_EQ(picture.height(), 77);

    // Covers zero width, negative height, a width over the canvas's limit, and both int extremes.
    // Each error must contain the size as "WxH" in the form built here.
    for (const Vector2 size : {Vector2{0, 10}, Vector2{10, -1}, Vector2{20000, 10}, Vector2{INT_MIN, INT_MAX}}) {
        const std::string shown = std::to_string(size.X) + "x" + std::to_string(size.Y);
        SCOPED_TRACE(shown);
        auto refused = canvas::RasterCanvas::create(size);
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.error().find("canvas size " + shown), std::string::npos) << refused.error();
    }
}

TEST(RasterCanvas, AMissingOrBrokenFontIsAClearError) {
    auto missing = canvas::RasterCanvas::create(kSmall, "/nonexistent/font.ttf");
    ASSERT_FALSE(missing);
    // Only a missing file gets this exact message. A file that exists but is not a font is matched
    // by substring.
    EXPECT_EQ(missing.error(), "cannot read font /nonexistent/font.ttf: no such file or not readable");
    const ScratchFolder scratch("font");
    auto broken = canvas::RasterCanvas::create(kSmall, scratch.write("not-a-font.ttf", "this is not a font"));
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("not a TrueType font"), std::string::npos) << broken.error();
}

// Corners may lie outside the canvas, overflow when subtracted, or be given in reverse. Only the
// clipped part may change, and reversed or empty boxes draw nothing rather than being swapped.
TEST(RasterCanvas, BoxesAreCutAtTheCanvasEdgesWhateverTheirCorners) {
    const picture::Picture bare = barePitch(kSmall);
    struct Case {
        const char* name;
        Vector2 start;
        Vector2 end;
        Difference expected;  // count is ignored; zero right means nothing drawn
    };
    // Each expected Difference is written as {count, left, top, right, bottom}. For example,
    // (300,160)-(400,260) on 320x180 clips to (300,160)-(320,180).
    const Case cases[] = {
        {"inside", {10, 20}, {30, 50}, {0, 10, 20, 30, 50}},
        {"over the top-left corner", {-50, -50}, {100, 100}, {0, 0, 0, 100, 100}},
        {"over the bottom-right corner", {300, 160}, {400, 260}, {0, 300, 160, 320, 180}},
        {"the whole int range", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {0, 0, 0, 320, 180}},
        {"far right", {INT_MAX - 10, 0}, {INT_MAX, 10}, {}},
        {"far left", {INT_MIN, 0}, {INT_MIN + 10, 10}, {}},
        {"starting at the right edge", {320, 0}, {400, 10}, {}},
        {"negative width", {100, 100}, {50, 150}, {}},
        {"negative height", {100, 100}, {150, 50}, {}},
        {"empty", {100, 100}, {100, 100}, {}},
    };
    auto canvas = makeRasterCanvas(kSmall);
    ASSERT_NE(canvas, nullptr);
    for (const Case& box : cases) {
        SCOPED_TRACE(box.name);
        // beginFrame discards the previous case's box, as the frame test below shows. Each case is
        // therefore compared with the bare pitch alone.
        canvas->beginFrame(0);
        canvas->setColor(kRed);
        canvas->drawRect(box.start, box.end);
        const picture::Picture picture = paint(*canvas);
        const Difference difference = differ(picture, bare);
        EXPECT_EQ(difference.left, box.expected.left) << describe(difference);
        EXPECT_EQ(difference.top, box.expected.top) << describe(difference);
        EXPECT_EQ(difference.right, box.expected.right) << describe(difference);
        EXPECT_EQ(difference.bottom, box.expected.bottom) << describe(difference);
        // Both clipped corner pixels must be exactly red: the first inside pixel and the one just
        // before the exclusive right and bottom.
        if (box.expected.right > 0) {
            EXPECT_EQ(colorText(picture.at(box.expected.left, box.expected.top)), colorText(kRed));
            EXPECT_EQ(colorText(picture.at(box.expected.right - 1, box.expected.bottom - 1)), colorText(kRed));
        }
    }
}

// Positions at the int extremes and non-finite, zero or negative scales must neither crash nor
// draw off-canvas. The "just above the top" case works as follows: a 13 px line at scale 2 is 26
// rows high, so text placed at y -27 ends at row -1.
TEST(RasterCanvas, TextAnywhereWithAnyScaleIsSafeAndOffCanvasTextDrawsNothing) {
    const picture::Picture bare = barePitch(kSmall);
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vector2 position;
        float xScale;
        float yScale;
        int drawsSomething;  // 1 yes, 0 no, -1 either (only safety matters)
    };
    const Case cases[] = {
        {"plain", {10, 10}, 1.5F, 1.5F, 1},
        {"at int max", {INT_MAX, INT_MAX}, 2.0F, 2.0F, 0},
        {"at int min", {INT_MIN, INT_MIN}, 2.0F, 2.0F, 0},
        {"far left on a visible line", {INT_MIN, 10}, 2.0F, 2.0F, 0},
        {"far below", {10, INT_MAX}, 2.0F, 2.0F, 0},
        {"just past the right edge", {320, 10}, 2.0F, 2.0F, 0},
        {"just above the top", {10, -27}, 2.0F, 2.0F, 0},
        {"not-a-number scale", {10, 10}, kNan, 1.0F, 0},
        {"infinite scale", {10, 10}, 1.0F, kInfinity, 0},
        {"zero scale", {10, 10}, 0.0F, 1.0F, 0},
        {"negative scale", {10, 10}, -1.5F, -1.5F, 0},
        // Held at 256: glyphs thousands of pixels high, the K's stem across the canvas.
        {"huge scale", {-300, -600}, 1e30F, 1e30F, 1},
        {"huge scale far left", {INT_MIN, -600}, 1e30F, 1e30F, 0},
        {"huge scale, int max wide", {-300, -600}, 3.4e38F, 1.0F, -1},
        {"tiny scale", {10, 10}, 1e-30F, 1e-30F, -1},
    };
    auto canvas = makeRasterCanvas(kSmall);
    ASSERT_NE(canvas, nullptr);
    for (const Case& text : cases) {
        SCOPED_TRACE(text.name);
        // Each case starts from an empty frame, so a difference comes only from this case's text.
        canvas->beginFrame(0);
        canvas->setColor(kWhite);
        canvas->setPosition(text.position);
        canvas->drawString("Korvel Rating", text.xScale, text.yScale);
        const Difference difference = differ(paint(*canvas), bare);
        // Cases marked -1 are only run, so only their finishing without a crash is checked.
        if (text.drawsSomething >= 0) {
            EXPECT_EQ(difference.count > 0, text.drawsSomething == 1) << describe(difference);
        }
    }
}

// White text at (280, 40) over black, which hides the pitch, on a canvas of that width.
picture::Picture textNearTheRightEdge(int width) {
    // Black at full alpha covers every pixel, so the two widths can only differ through the text
    // itself.
    auto canvas = makeRasterCanvas(Vector2{width, 180});
    // A failed canvas gives an empty picture, which the width check in the test then stops on.
    if (!canvas) return {};
    canvas->setColor(base::Rgba{0, 0, 0, 255});
    canvas->drawRect(Vector2{0, 0}, Vector2{width, 180});
    canvas->setColor(kWhite);
    canvas->setPosition(Vector2{280, 40});
    canvas->drawString("Korvel Rating", 2.0F, 2.0F);
    return paint(*canvas);
}

// Every pixel of the first 320 columns must match the wider canvas. Text at the edge must be
// clipped, not shifted or laid out again.
TEST(RasterCanvas, TextIsCutAtTheRightEdgeExactlyWhereAWiderCanvasContinuesIt) {
    const picture::Picture cut = textNearTheRightEdge(320);
    const picture::Picture whole = textNearTheRightEdge(480);
    ASSERT_EQ(cut.width(), 320);
    long mismatches = 0;
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (colorText(cut.at(x, y)) != colorText(whole.at(x, y))) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Rows 40 to 66 are the 26-row line at scale 2. The lower threshold of 100 also counts the
    // part-bright anti-aliased pixels of a glyph cut at the edge.
    EXPECT_GT(brightPixels(cut, 310, 40, 320, 66, 100), 0) << "a glyph should reach the edge";
    EXPECT_GT(brightPixels(whole, 320, 40, 480, 66), 100) << "the text goes on past 320";
    // A threshold of 30 catches even faint anti-aliased spill outside the line.
    EXPECT_EQ(brightPixels(whole, 0, 0, 280, 180, 30), 0) << "nothing left of the position";
    EXPECT_EQ(brightPixels(whole, 0, 0, 480, 40, 30), 0) << "nothing above the position";
    EXPECT_EQ(brightPixels(whole, 0, 66, 480, 180, 30), 0) << "nothing below the line";
}

// The bounding box of "HHHH" drawn at the scales, on an otherwise bare canvas.
Difference inkOf(canvas::RasterCanvas& canvas, const picture::Picture& bare, float xScale, float yScale) {
    // The frame is cleared first, so the bounding box covers only this call's ink.
    canvas.beginFrame(0);
    canvas.setColor(kWhite);
    canvas.setPosition(Vector2{20, 20});
    canvas.drawString("HHHH", xScale, yScale);
    return differ(paint(canvas), bare);
}

// Sizes at other scales are checked as ratios of the unit-scale ink. At yScale 3 with a unit
// height of 10, the height must be 30 within 30 × 0.12 + 1 = 4.6 px. The extra pixel allows for
// rounding to whole rows.
TEST(RasterCanvas, BothScaleFactorsAreHonoured) {
    const Vector2 size{640, 360};
    const picture::Picture bare = barePitch(size);
    auto canvas = makeRasterCanvas(size);
    ASSERT_NE(canvas, nullptr);
    const Difference unit = inkOf(*canvas, bare, 1.0F, 1.0F);
    // The bounds are exclusive, so right minus left is the width in pixels.
    const int unitWidth = unit.right - unit.left;
    const int unitHeight = unit.bottom - unit.top;
    // A capital of a 13 px font is about 9.5 px high.
    EXPECT_GE(unitHeight, 8) << describe(unit);
    EXPECT_LE(unitHeight, 11) << describe(unit);
    struct Case {
        float xScale;
        float yScale;
    };
    for (const Case scale : {Case{2.0F, 2.0F}, Case{3.0F, 1.0F}, Case{1.0F, 3.0F}, Case{1.5F, 2.0F}}) {
        SCOPED_TRACE(std::to_string(scale.xScale) + " x " + std::to_string(scale.yScale));
        const Difference ink = inkOf(*canvas, bare, scale.xScale, scale.yScale);
        EXPECT_NEAR(ink.right - ink.left, unitWidth * scale.xScale, unitWidth * scale.xScale * 0.12) << describe(ink);
        EXPECT_NEAR(ink.bottom - ink.top, unitHeight * scale.yScale, unitHeight * scale.yScale * 0.12 + 1)
            << describe(ink);
    }
}

TEST(RasterCanvas, BytesThatAreNotUtf8DrawAsReplacementCharacters) {
    auto canvas = makeRasterCanvas(kSmall);
    ASSERT_NE(canvas, nullptr);
    const auto drawn = [&](std::string_view text) {
        canvas->beginFrame(0);
        canvas->setColor(kWhite);
        canvas->setPosition(Vector2{10, 10});
        canvas->drawString(text, 1.5F, 1.5F);
        return paint(*canvas);
    };
    // The explicit length of 6 keeps the embedded NUL and the C after it, which a plain C string
    // would drop.
    const picture::Picture invalid =
        drawn(std::string_view("A\xff\xc3"
                               "B\0C",
                               6));
    const picture::Picture replaced = drawn(
        "A\xEF\xBF\xBD\xEF\xBF\xBD"
        "B\xEF\xBF\xBD"
        "C");
    // The comparison is pixel-exact: the invalid bytes must draw just as the replacement marks do.
    EXPECT_EQ(differ(invalid, replaced).count, 0);
    // This ensures the equality above is not simply two empty frames.
    EXPECT_GT(differ(invalid, barePitch(kSmall)).count, 0);
}

TEST(RasterCanvas, NamesOutsideTheBaseSetDrawTheirOwnGlyphs) {
    // A character the atlas does not hold draws as U+FFFD; so each name must differ from as many
    // replacement marks, and from the bare pitch. The CJK names need fonts-droid-fallback.
    struct Case {
        const char* fault;
        const char* name;
        const char* replacements;  // the same number of U+FFFD
    };
    // Each name has to differ by more than 20 pixels both from the bare pitch and from the same
    // count of replacement marks. This shows it drew its own glyphs.
    const Case cases[] = {
        {"star (DejaVu has it) drawn as a mark", "\xE2\x98\x85", "\xEF\xBF\xBD"},
        {"heart and trade mark drawn as marks", "\xE2\x99\xA5\xE2\x84\xA2", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"Hebrew drawn as marks", "\xD7\xA9\xD7\x9C", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"Chinese (from the fallback font) drawn as marks", "\xE4\xB8\xAD\xE6\x96\x87", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"Japanese kana (from the fallback font) drawn as marks", "\xE3\x81\x8B", "\xEF\xBF\xBD"},
    };
    auto canvas = makeRasterCanvas(kSmall);
    ASSERT_NE(canvas, nullptr);
    const auto drawn = [&](const char* text) {
        canvas->beginFrame(0);
        canvas->setColor(kWhite);
        canvas->setPosition(Vector2{10, 10});
        canvas->drawString(text, 2.0F, 2.0F);
        return paint(*canvas);
    };
    const picture::Picture bare = barePitch(kSmall);
    // drawn resets the frame on each call, so the name picture and the marks picture are painted
    // independently.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const picture::Picture name = drawn(c.name);
        EXPECT_GT(differ(name, bare).count, 20);
        EXPECT_GT(differ(name, drawn(c.replacements)).count, 20);
    }
}

TEST(RasterCanvas, ManyVisibleGlyphsInOneFrameAreDrawn) {
    // Tiny text fills a line with thousands of glyphs; together more vertices than 16-bit indices reach.
    auto canvas = makeRasterCanvas(Vector2{1920, 200});
    ASSERT_NE(canvas, nullptr);
    canvas->setColor(kWhite);
    for (int line = 0; line < 8; ++line) {
        canvas->setPosition(Vector2{0, 10 + 20 * line});
        canvas->drawString(std::string(20000, 'W'), 0.3F, 0.3F);
    }
    const Difference difference = differ(paint(*canvas), barePitch(Vector2{1920, 200}));
    EXPECT_GT(difference.count, 0);
    EXPECT_GE(difference.right, 1900) << describe(difference);
    EXPECT_GE(difference.bottom, 150) << describe(difference);
}

TEST(RasterCanvas, AFrameShowsOnlyItsOwnDrawingAndRepeatsExactly) {
    auto canvas = makeRasterCanvas(kSmall);
    ASSERT_NE(canvas, nullptr);
    const auto drawOverlayLike = [](canvas::RasterCanvas& target) {
        target.setColor(base::Rgba{0, 0, 0, 173});
        target.drawRect(Vector2{100, 0}, Vector2{400, 120});
        target.setColor(kWhite);
        target.setPosition(Vector2{115, 15});
        target.drawString("Korvel Rating", 2.0F, 2.0F);
    };
    canvas->beginFrame(0);
    drawOverlayLike(*canvas);
    const picture::Picture first = paint(*canvas);
    EXPECT_GT(differ(first, barePitch(kSmall)).count, 0);
    // Drawing the translucent box twice would darken it. Equality with the first frame shows that
    // beginFrame cleared the earlier drawing rather than adding to it.
    canvas->beginFrame(1);
    drawOverlayLike(*canvas);
    EXPECT_TRUE(paint(*canvas) == first);

    auto other = makeRasterCanvas(kSmall);
    ASSERT_NE(other, nullptr);
    other->beginFrame(0);
    drawOverlayLike(*other);
    // A second canvas must produce the same pixels, so output does not depend on the instance.
    EXPECT_TRUE(paint(*other) == first);

    // A frame with no drawing must equal the bare pitch.
    canvas->beginFrame(2);
    EXPECT_EQ(differ(paint(*canvas), barePitch(kSmall)).count, 0);

    // Transparent drawing leaves the game as it is.
    canvas->setColor(base::Rgba{255, 0, 0, 0});
    // Alpha 0 must leave every pixel untouched, for both boxes and text.
    canvas->drawRect(Vector2{0, 0}, Vector2{320, 180});
    canvas->setPosition(Vector2{10, 10});
    canvas->drawString("invisible", 2.0F, 2.0F);
    EXPECT_EQ(differ(paint(*canvas), barePitch(kSmall)).count, 0);
}

// The used canvas first draws other text and then meets the new characters later. The fresh canvas
// meets them at once, and both must give the same pixels.
TEST(RasterCanvas, CharactersFirstDrawnInALaterFrameLookAsOnACanvasThatDrewThemFirst) {
    // A later frame's new characters are baked into the fonts the canvas has; the atlas, and so
    // every pixel, must come out as a new canvas bakes it.
    const auto drawName = [](canvas::RasterCanvas& target, const char* text) {
        // Each call starts frame 0 on its own canvas, so only that call's text is compared.
        target.beginFrame(0);
        target.setColor(kWhite);
        target.setPosition(Vector2{10, 10});
        target.drawString(text, 2.0F, 2.0F);
        return paint(target);
    };
    const char* const kName = "\xE2\x98\x85 \xE4\xB8\xAD\xE6\x96\x87";  // star, then Chinese from the fallback font
    auto used = makeRasterCanvas(kSmall);
    auto fresh = makeRasterCanvas(kSmall);
    ASSERT_NE(used, nullptr);
    ASSERT_NE(fresh, nullptr);
    drawName(*used, "Korvel");
    EXPECT_TRUE(drawName(*used, kName) == drawName(*fresh, kName));
}

}  // namespace
}  // namespace korvel::test
