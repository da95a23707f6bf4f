// The module's ImGui context pointer: adopted from the host, separate from the host's own.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>

#include "host/gui/gui_context.h"
#include "tests/panel/panel_fixture.h"

namespace korvel::test {
namespace {

TEST(PanelContext, PanelNameNeedsNoContext) {
    PluginHarness harness;
    auto* panel = harness.session().settingsWindow();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->panelName(), "Korvel Rating");
    EXPECT_EQ(panel->panelName(), "Korvel Rating");
}

TEST(PanelContext, AdoptingLeavesTheHostsCurrentContextAlone) {
    PluginHarness harness;
    auto* panel = harness.session().settingsWindow();
    ASSERT_NE(panel, nullptr);
    gui::GuiContext mine;
    gui::GuiContext handedOver;
    picture::CurrentGuiContext current(mine.get());
    panel->adoptGuiContext(reinterpret_cast<std::uintptr_t>(handedOver.get()));
    EXPECT_EQ(ImGui::GetCurrentContext(), mine.get());
    gui::SettingsWindowHost window(*panel);
    window.frame();
    EXPECT_EQ(ImGui::GetCurrentContext(), mine.get());
    EXPECT_FALSE(window.panelTexts().empty());
}

TEST(PanelContext, ASecondContextReceivesTheNextDraw) {
    PanelHost host;
    host.window().frame();
    const int firstFrames = host.window().frameCount();
    const std::size_t firstTexts = host.window().panelTexts().size();
    auto* panel = host.harness().session().settingsWindow();
    ASSERT_NE(panel, nullptr);
    // The second window adopts its own context; the widgets of its frames land there.
    gui::SettingsWindowHost second(*panel);
    second.frame();
    EXPECT_EQ(second.panelTexts().size(), firstTexts);
    ASSERT_NE(second.settingsView(), nullptr);
    EXPECT_GT(second.settingsView()->contentHeight, 0.0F);
    ASSERT_TRUE(second.click("Always on"));
    EXPECT_EQ(host.value("kr_alwaysOn"), "1");
    EXPECT_EQ(host.window().frameCount(), firstFrames);
}

TEST(PanelContext, TheFirstWindowDrawsAgainAfterASecondOne) {
    PanelHost host;
    host.window().frame();
    const std::vector<std::string> before = host.window().panelTexts();
    auto* panel = host.harness().session().settingsWindow();
    ASSERT_NE(panel, nullptr);
    {
        gui::SettingsWindowHost second(*panel);
        second.frame();
    }
    // The module last drew into the second window's context, now gone: the first hands over its own.
    host.window().frame();
    EXPECT_EQ(host.window().panelTexts(), before);
    ASSERT_TRUE(host.window().click("Always on"));
    EXPECT_EQ(host.value("kr_alwaysOn"), "1");
}

}  // namespace
}  // namespace korvel::test
