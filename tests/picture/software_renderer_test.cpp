// The headless picture path: ImGui draw data through the software renderer, and PNG files.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/gui/gui_context.h"
#include "host/picture/png_writer.h"
#include "host/picture/software_renderer.h"
#include "tests/support/color_text.h"

namespace korvel::test {
namespace {

using korvel::test::colorText;

// One frame whose only content is a red square on the foreground list.
void drawRedSquare(gui::GuiContext& gui) {
    // Makes the GuiContext's ImGui context current only for this frame; the repeatability test
    // checks that the previously current context is back once this function returns.
    picture::CurrentGuiContext current(gui.get());
    ImGui::NewFrame();
    // The rectangle's far corner at 20 is not filled, so pixels 10 through 19 on each axis are red
    // and pixel 20 already shows the background.
    ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(10, 10), ImVec2(20, 20), IM_COL32(255, 0, 0, 255));
    ImGui::Render();
}

// The background is blue so that a red pixel can only come from the draw data: (10,10) and (19,19)
// are the square's first and last pixels, (20,20) is just past it, and (5,40) is far from it.
TEST(SoftwareRenderer, DrawsTheDrawDataOverTheBackground) {
    gui::GuiContext gui(gui::GuiContextOptions{ImVec2(64, 48)});
    auto renderer = picture::SoftwareRenderer::create(gui.get(), 64, 48);
    ASSERT_TRUE(renderer) << renderer.error();
    drawRedSquare(gui);
    // render paints the whole picture in the given colour first and then draws the last frame's
    // draw data over it, at the size passed to create.
    const picture::Picture picture = (*renderer)->render(base::Rgba{0, 0, 255, 255});
    ASSERT_EQ(picture.width(), 64);
    ASSERT_EQ(picture.height(), 48);
    EXPECT_EQ(colorText(picture.at(15, 15)), "255,0,0,255");
    EXPECT_EQ(colorText(picture.at(10, 10)), "255,0,0,255");
    EXPECT_EQ(colorText(picture.at(19, 19)), "255,0,0,255");
    EXPECT_EQ(colorText(picture.at(20, 20)), "0,0,255,255");
    EXPECT_EQ(colorText(picture.at(5, 40)), "0,0,255,255");
}

// Another context is made current before the renderer's own is built, so the check after
// construction and the one after two frames show that neither GuiContext nor the renderer leaves
// its context current.
TEST(SoftwareRenderer, IsRepeatableAndLeavesTheCurrentContextAlone) {
    gui::GuiContext other;
    picture::CurrentGuiContext current(other.get());
    gui::GuiContext gui(gui::GuiContextOptions{ImVec2(64, 48)});
    EXPECT_EQ(ImGui::GetCurrentContext(), other.get());
    auto renderer = picture::SoftwareRenderer::create(gui.get(), 64, 48);
    ASSERT_TRUE(renderer) << renderer.error();
    drawRedSquare(gui);
    // Two identical frames rendered over the same background must give equal pictures, byte for
    // byte.
    const picture::Picture first = (*renderer)->render(base::Rgba{0, 0, 0, 255});
    drawRedSquare(gui);
    const picture::Picture second = (*renderer)->render(base::Rgba{0, 0, 0, 255});
    EXPECT_TRUE(first == second);
    EXPECT_EQ(ImGui::GetCurrentContext(), other.get());
}

// With no NewFrame and Render called yet there is no draw data, so the picture is the background
// alone.
TEST(SoftwareRenderer, BeforeAnyFrameGivesTheBackground) {
    gui::GuiContext gui(gui::GuiContextOptions{ImVec2(8, 8)});
    auto renderer = picture::SoftwareRenderer::create(gui.get(), 8, 8);
    ASSERT_TRUE(renderer) << renderer.error();
    const picture::Picture picture = (*renderer)->render(base::Rgba{1, 2, 3, 255});
    EXPECT_TRUE(picture == picture::Picture(8, 8, base::Rgba{1, 2, 3, 255}));
}

// The size is checked before the context: a width of 0 is refused with both sides in the message,
// and a second renderer is refused while `first` still holds the context.
TEST(SoftwareRenderer, RefusesAnEmptySizeAndASecondRendererOnOneContext) {
    gui::GuiContext gui;
    auto empty = picture::SoftwareRenderer::create(gui.get(), 0, 10);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "picture size 0x10 is not positive");
    auto first = picture::SoftwareRenderer::create(gui.get(), 10, 10);
    ASSERT_TRUE(first);
    auto second = picture::SoftwareRenderer::create(gui.get(), 10, 10);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "the gui context already has a renderer");
}

// The one pixel with alpha 128 checks that translucency is kept through writing and reading.
TEST(PngWriter, WritesAndReadsBackTheSamePixels) {
    picture::Picture picture(3, 2, base::Rgba{10, 20, 30, 255});
    picture.set(2, 1, base::Rgba{200, 100, 50, 128});
    const auto path = std::filesystem::path(testing::TempDir()) / "korvel_png" / "sub" / "roundtrip.png";
    auto written = picture::writePng(picture, path);
    ASSERT_TRUE(written) << written.error();
    auto read = picture::readPng(path);
    ASSERT_TRUE(read) << read.error();
    EXPECT_TRUE(*read == picture);
}

TEST(PngWriter, ReportsWhatFailed) {
    // The error must begin with "cannot read " and the path; rfind at position 0 tests for that
    // prefix only.
    auto missing = picture::readPng("/nonexistent/korvel/missing.png");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().rfind("cannot read /nonexistent/korvel/missing.png", 0), 0u) << missing.error();
    // An empty picture is refused before anything is written, and the error names the reason.
    auto empty = picture::writePng(picture::Picture(), std::filesystem::path(testing::TempDir()) / "empty.png");
    ASSERT_FALSE(empty);
    EXPECT_NE(empty.error().find("the picture is empty"), std::string::npos);
    auto unwritable = picture::writePng(picture::Picture(1, 1), "/proc/korvel/x.png");
    EXPECT_FALSE(unwritable);
}

// A default GuiContext is 640 wide, ticks with a positive delta time and keeps no ini file; it
// uses the system font exactly when that font's file exists.
TEST(GuiContext, HasItsFontAtlasBuiltAndWritesNoIniFile) {
    gui::GuiContext gui;
    EXPECT_TRUE(gui.io().Fonts->IsBuilt());
    EXPECT_EQ(gui.io().IniFilename, nullptr);
    EXPECT_EQ(gui.usesSystemFont(), std::filesystem::exists(gui::kSystemFontPath));
    EXPECT_GT(gui.io().DeltaTime, 0.0F);
    EXPECT_EQ(gui.io().DisplaySize.x, 640.0F);
}

}  // namespace
}  // namespace korvel::test
