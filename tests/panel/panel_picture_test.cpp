// Pictures of the settings window: pixel facts, and one small golden.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/picture/png_writer.h"
#include "tests/panel/panel_fixture.h"
#include "tests/support/color_text.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

using base::Rgba;
using gui::ScreenRect;
using picture::Picture;

bool near(Rgba actual, Rgba expected, int tolerance) {
    const auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    return close(actual.red, expected.red) && close(actual.green, expected.green) &&
           close(actual.blue, expected.blue) && close(actual.alpha, expected.alpha);
}

// A style colour of the window's context, laid over `under` with its own alpha.
Rgba styleColor(gui::SettingsWindowHost& window, ImGuiCol which, Rgba under) {
    picture::CurrentGuiContext current(window.gui().get());
    const ImVec4 color = ImGui::GetStyleColorVec4(which);
    const auto mix = [&](float top, std::uint8_t bottom) {
        return static_cast<std::uint8_t>(top * 255.0F * color.w + static_cast<float>(bottom) * (1.0F - color.w) + 0.5F);
    };
    return Rgba{mix(color.x, under.red), mix(color.y, under.green), mix(color.z, under.blue), 255};
}

int countNear(const Picture& picture, const ScreenRect& rect, Rgba color, int tolerance) {
    int count = 0;
    for (int y = static_cast<int>(rect.top); y < static_cast<int>(rect.bottom); ++y) {
        for (int x = static_cast<int>(rect.left); x < static_cast<int>(rect.right); ++x) {
            if (picture.contains(x, y) && near(picture.at(x, y), color, tolerance)) ++count;
        }
    }
    return count;
}

ScreenRect checkBox(const ScreenRect& widget) {
    return ScreenRect{widget.left, widget.top, widget.left + widget.height(), widget.bottom};
}

TEST(PanelPicture, ShowsTheWindowAndTheTwoCheckboxes) {
    PanelHost host;  // kr_enableBool 1, kr_alwaysOn 0
    auto enable = host.window().locate("Enable plugin");
    auto always = host.window().locate("Always on");
    ASSERT_TRUE(enable && always);
    host.window().parkPointer();
    const Picture picture = host.window().snapshot();
    const gui::SettingsWindowLayout& layout = host.window().layout();
    ASSERT_EQ(picture.width(), layout.pictureWidth);
    ASSERT_EQ(picture.height(), layout.pictureHeight);
    const gui::WindowView* view = host.window().settingsView();
    ASSERT_NE(view, nullptr);
    const ScreenRect window = view->rect;
    EXPECT_EQ(window.left, layout.windowPosition.x);
    EXPECT_EQ(window.width(), layout.windowSize.x);

    // Backdrop around the window, the title bar's colour at its far end, the body's colour in an empty corner.
    EXPECT_EQ(colorText(picture.at(0, 0)), colorText(layout.backdrop));
    EXPECT_EQ(colorText(picture.at(static_cast<int>(window.right) + 2, static_cast<int>(window.bottom) + 2)),
              colorText(layout.backdrop));
    const Rgba titleBar = styleColor(host.window(), ImGuiCol_TitleBgActive, layout.backdrop);
    EXPECT_TRUE(near(picture.at(static_cast<int>(window.right) - 6, static_cast<int>(window.top) + 4), titleBar, 1))
        << colorText(picture.at(static_cast<int>(window.right) - 6, static_cast<int>(window.top) + 4));
    const Rgba body = styleColor(host.window(), ImGuiCol_WindowBg, layout.backdrop);
    EXPECT_TRUE(near(picture.at(static_cast<int>(window.right) - 8, static_cast<int>(window.bottom) - 8), body, 1))
        << colorText(picture.at(static_cast<int>(window.right) - 8, static_cast<int>(window.bottom) - 8));

    // The title in light text inside the title bar.
    const gui::DrawnText& title = view->texts.front();
    EXPECT_EQ(title.text, "Korvel Rating");
    const Rgba text = styleColor(host.window(), ImGuiCol_Text, titleBar);
    EXPECT_GT(countNear(picture, title.rect, text, 8), 10);

    // The ticked box carries a check mark, the other none.
    const Rgba mark = styleColor(host.window(), ImGuiCol_CheckMark, titleBar);
    EXPECT_GT(countNear(picture, checkBox(*enable), mark, 4), 10);
    EXPECT_EQ(countNear(picture, checkBox(*always), mark, 40), 0);
    // Both boxes are drawn: their insides differ from the window body.
    const ImVec2 insideAlways = checkBox(*always).center();
    EXPECT_FALSE(near(picture.at(static_cast<int>(insideAlways.x), static_cast<int>(insideAlways.y)), body, 4));
}

TEST(PanelPicture, ClickingTicksTheBoxInThePicture) {
    PanelHost host;
    auto always = host.window().locate("Always on");
    ASSERT_TRUE(always);
    ASSERT_TRUE(host.window().click("Always on"));
    const Picture picture = host.window().snapshot();
    const Rgba mark = styleColor(host.window(), ImGuiCol_CheckMark, Rgba{});
    EXPECT_GT(countNear(picture, checkBox(*always), mark, 4), 10);
}

TEST(PanelPicture, IsTheSameFromRunToRun) {
    // One module load at a time: a module holds a single plugin instance.
    const auto take = [] {
        PanelHost host;
        return host.window().snapshot();
    };
    const Picture first = take();
    EXPECT_TRUE(first == take());
}

// The title bar and the two checkbox rows, byte for byte. The golden is written by the code
// (KORVEL_UPDATE_GOLDENS=1); it was checked once by eye: the title "Korvel Rating", "Enable plugin" ticked
// and "Always on" not, as the defaults 1 and 0 say, in DejaVu Sans on the default dark style.
TEST(PanelPicture, MatchesTheGolden) {
    if (!std::filesystem::exists(gui::kSystemFontPath)) GTEST_SKIP() << "the golden is drawn with DejaVu Sans";
    PanelHost host;
    auto always = host.window().locate("Always on");
    ASSERT_TRUE(always);
    host.window().parkPointer();
    const Picture picture = host.window().snapshot();
    const ScreenRect window = host.window().settingsView()->rect;
    const Picture top = picture.crop(static_cast<int>(window.left), static_cast<int>(window.top), 240,
                                     static_cast<int>(always->bottom - window.top) + 6);

    const auto golden = sourceDir() / "tests" / "panel" / "goldens" / "panel_top.png";
    const char* update = std::getenv("KORVEL_UPDATE_GOLDENS");
    if (update != nullptr && std::string(update) == "1") {
        auto written = picture::writePng(top, golden);
        ASSERT_TRUE(written) << written.error();
        GTEST_SKIP() << "golden written: " << golden;
    }
    auto expected = picture::readPng(golden);
    ASSERT_TRUE(expected) << expected.error() << " (KORVEL_UPDATE_GOLDENS=1 writes it)";
    if (!(top == *expected)) {
        const auto actual = binDir().parent_path() / "test-output" / "panel_top.actual.png";
        auto written = picture::writePng(top, actual);
        ADD_FAILURE() << "picture differs from " << golden << "; wrote "
                      << (written ? actual.string() : written.error());
    }
}

}  // namespace
}  // namespace korvel::test
