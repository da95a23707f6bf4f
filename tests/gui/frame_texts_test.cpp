// Texts read back from draw lists: glyph quads joined into runs, spaces restored from gaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/gui/frame_texts.h"
#include "host/gui/gui_context.h"

namespace korvel::test {
namespace {

std::vector<std::string> textsOf(const std::vector<gui::DrawnText>& drawn) {
    std::vector<std::string> texts;
    for (const gui::DrawnText& text : drawn) texts.push_back(text.text);
    return texts;
}

TEST(FrameTexts, ReadsBackEachTextCallWithItsSpacesAndPlace) {
    gui::GuiContext gui;
    picture::CurrentGuiContext current(gui.get());
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddText(ImVec2(10, 10), IM_COL32_WHITE, "Enable plugin");
    list->AddText(ImVec2(10, 40), IM_COL32_WHITE, "two  spaces");
    list->AddRectFilled(ImVec2(0, 70), ImVec2(50, 90), IM_COL32_WHITE);
    // Same line, but apart by a gap that is no whole number of spaces: two texts.
    list->AddText(ImVec2(10, 100), IM_COL32_WHITE, "173");
    list->AddText(ImVec2(10 + ImGui::CalcTextSize("173").x + 7.3F, 100), IM_COL32_WHITE, "Label");
    // A larger size of the same font.
    list->AddText(gui.font(), gui.font()->FontSize * 2, ImVec2(10, 130), IM_COL32_WHITE, "Big");
    const std::vector<gui::DrawnText> drawn = gui::readDrawnTexts(*list, *gui.font());
    ImGui::EndFrame();

    EXPECT_EQ(textsOf(drawn), (std::vector<std::string>{"Enable plugin", "two  spaces", "173", "Label", "Big"}));
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0].rect.left, 10.0F);
    EXPECT_EQ(drawn[0].rect.top, 10.0F);
    // CalcTextSize rounds the width up to a whole pixel.
    EXPECT_NEAR(drawn[0].rect.width(), ImGui::CalcTextSize("Enable plugin").x, 1.0);
    EXPECT_NEAR(drawn[0].rect.height(), gui.font()->FontSize, 0.01);
    EXPECT_NEAR(drawn[4].rect.height(), gui.font()->FontSize * 2, 0.01);
}

TEST(FrameTexts, FindsTheBoundsOfAColour) {
    gui::GuiContext gui;
    picture::CurrentGuiContext current(gui.get());
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled(ImVec2(5, 6), ImVec2(25, 16), IM_COL32(1, 2, 3, 255));
    list->AddRectFilled(ImVec2(100, 100), ImVec2(110, 110), IM_COL32(1, 2, 3, 255));
    const auto inside = gui::findColorBounds(*list, IM_COL32(1, 2, 3, 255), gui::ScreenRect{0, 0, 50, 50});
    const auto missing = gui::findColorBounds(*list, IM_COL32(9, 9, 9, 255), gui::ScreenRect{0, 0, 500, 500});
    ImGui::EndFrame();
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->left, 5.0F);
    EXPECT_EQ(inside->top, 6.0F);
    EXPECT_EQ(inside->right, 25.0F);
    EXPECT_EQ(inside->bottom, 16.0F);
    EXPECT_FALSE(missing);
}

}  // namespace
}  // namespace korvel::test
