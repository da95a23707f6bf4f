// PNG bytes in memory: the same file writePng makes, and a picture that reads back unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/picture/png_writer.h"
#include "tests/canvas/picture_facts.h"

namespace korvel::test {
namespace {

// The in-memory encoding must match writePng's file byte for byte, and the file must read back
// equal to the picture.
TEST(PngBytes, EncodeMatchesTheWrittenFileAndReadsBack) {
    auto canvas = makeRasterCanvas(Vector2{64, 36});
    ASSERT_NE(canvas, nullptr);
    // With alpha 173 the box blends over the background, and a box reaching x 80 is cut at the
    // 64-pixel edge. The picture therefore holds both changed and untouched pixels.
    canvas->setColor(host::Rgba{0, 0, 0, 173});
    canvas->drawRect(Vector2{20, 0}, Vector2{80, 30});
    const host::Picture picture = paint(*canvas);

    auto encoded = host::encodePng(picture);
    ASSERT_TRUE(encoded) << encoded.error();
    // These are the eight-byte PNG signature.
    EXPECT_EQ(encoded->substr(0, 8), "\x89PNG\r\n\x1a\n");

    const auto file = std::filesystem::temp_directory_path() / "korvel-png-bytes-test.png";
    ASSERT_TRUE(host::writePng(picture, file));
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, encoded.value());
    auto back = host::readPng(file);
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(back.value() == picture);
    std::filesystem::remove(file);

    // A default Picture has no pixels, so encoding it is refused with this exact message.
    auto empty = host::encodePng(host::Picture{});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "cannot encode an empty picture as png");
}

}  // namespace
}  // namespace korvel::test
