// The snapshot picture sink: NAME.png per snapshot frame, the size it is given, failures held for the caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/picture/png_writer.h"
#include "host/scenario/picture_sink.h"
#include "tests/canvas/picture_facts.h"
#include "tests/support/scratch_folder.h"

namespace korvel::test {
namespace {

// The sink is created at 320x180, but each begin takes its own size. The 200x100 pass checks that
// the PNG follows the frame size and that one sink serves repeated begin/finish pairs.
TEST(PictureSink, PaintsEachSnapshotFrameIntoAPngOfTheFrameSize) {
    auto sink = scenario::PictureSink::create(Vector2{320, 180});
    ASSERT_TRUE(sink) << sink.error();
    for (const Vector2 size : {Vector2{320, 180}, Vector2{200, 100}}) {
        SCOPED_TRACE(size.X);
        sdk::Canvas& canvas = (*sink)->begin(size);
        canvas.beginFrame(0);
        EXPECT_EQ(canvas.size().X, size.X);
        canvas.setColor(base::Rgba{255, 0, 0, 255});
        canvas.drawRect(Vector2{0, 0}, Vector2{10, 10});
        // finish names the single file after its argument, so "shot" becomes shot.png.
        const auto files = (*sink)->finish("shot");
        ASSERT_EQ(files.size(), 1U);
        EXPECT_EQ(files[0].fileName, "shot.png");
        // readPng takes a path, so the encoded bytes are written to a scratch file before reading
        // them back.
        const ScratchFolder scratch("picture-sink");
        auto picture = picture::readPng(scratch.write("shot.png", files[0].bytes));
        ASSERT_TRUE(picture) << picture.error();
        EXPECT_EQ(picture->width(), size.X);
        EXPECT_EQ(picture->height(), size.Y);
        // (5, 5) lies inside the 10x10 red box, and alpha 255 means the red is not blended with
        // the background.
        EXPECT_EQ(colorText(picture->at(5, 5)), "255,0,0,255");
    }
    // error stays empty when every frame painted.
    EXPECT_FALSE((*sink)->error());
}

TEST(PictureSink, RefusesWhatItCannotPaint) {
    // A font that cannot be read refuses creation outright, and the message names the path.
    auto noFont = scenario::PictureSink::create(Vector2{320, 180}, "/nonexistent/font.ttf");
    ASSERT_FALSE(noFont);
    EXPECT_NE(noFont.error().find("/nonexistent/font.ttf"), std::string::npos) << noFont.error();

    auto sink = scenario::PictureSink::create(Vector2{320, 180});
    ASSERT_TRUE(sink) << sink.error();
    // With a zero width begin still hands out a canvas, so the draw calls go through. finish then
    // yields no file and keeps the reason in error, including the refused size.
    sdk::Canvas& canvas = (*sink)->begin(Vector2{0, 180});  // takes the calls, paints nothing
    canvas.beginFrame(0);
    canvas.drawRect(Vector2{0, 0}, Vector2{10, 10});
    EXPECT_TRUE((*sink)->finish("bad").empty());
    ASSERT_TRUE((*sink)->error());
    EXPECT_NE((*sink)->error()->find("canvas size 0x180"), std::string::npos) << *(*sink)->error();
}

}  // namespace
}  // namespace korvel::test
