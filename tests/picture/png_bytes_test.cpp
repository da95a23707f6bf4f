// PNG bytes in memory: the same file writePng makes, and a picture that reads back unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "host/picture/png_writer.h"
#include "tests/support/scratch_folder.h"

namespace korvel::test {
namespace {

TEST(PngBytes, EncodeMatchesTheWrittenFileAndReadsBack) {
    // A pitch-green picture with a translucent box, as the overlay paints one.
    picture::Picture picture(64, 36, base::Rgba{58, 140, 66, 255});
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 64; ++x) picture.set(x, y, base::Rgba{0, 0, 0, 173});

    auto encoded = picture::encodePng(picture);
    ASSERT_TRUE(encoded) << encoded.error();
    EXPECT_EQ(encoded->substr(0, 8), "\x89PNG\r\n\x1a\n");

    const ScratchFolder folder("png");
    const auto file = folder / "picture.png";
    ASSERT_TRUE(picture::writePng(picture, file));
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, encoded.value());
    auto back = picture::readPng(file);
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(back.value() == picture);

    auto empty = picture::encodePng(picture::Picture{});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "cannot encode an empty picture as png");
}

// Pixels that every row filter and deflate buffer boundary must carry through: stb's decoder, which
// shares no code with the writer, must give back each picture byte for byte.
TEST(PngBytes, DecodedPixelsAreThePicture) {
    struct Case {
        const char* name;
        picture::Picture picture;
    };
    const auto noise = [](int width, int height, std::uint32_t seed) {
        picture::Picture picture(width, height);
        std::mt19937 random(seed);
        for (auto& byte : picture.bytes()) byte = static_cast<std::uint8_t>(random());
        return picture;
    };
    picture::Picture stripes(300, 40, base::Rgba{58, 140, 66, 255});
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 300; x += 7) stripes.set(x, y, base::Rgba{255, 0, static_cast<std::uint8_t>(y), 128});
    }
    const Case cases[] = {
        {"one pixel", picture::Picture(1, 1, base::Rgba{1, 2, 3, 4})},
        {"every byte below the one above it wraps", noise(257, 5, 1)},
        {"noise past the compressor's output buffer", noise(400, 200, 2)},
        {"rows wider than the compressor's output buffer", noise(17000, 2, 3)},
        {"flat rows with translucent marks", stripes},
    };
    const ScratchFolder folder("png");
    const auto file = folder / "picture.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(picture::writePng(c.picture, file));
        auto back = picture::readPng(file);
        ASSERT_TRUE(back) << back.error();
        EXPECT_TRUE(back.value() == c.picture);
    }
}

}  // namespace
}  // namespace korvel::test
