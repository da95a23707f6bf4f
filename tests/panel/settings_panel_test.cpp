// The plugin's settings panel in the host's settings window: widgets, writes, tooltips, missing variables.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"

namespace korvel::test {
namespace {

using Texts = std::vector<std::string>;

// The seven widget labels in drawing order, each with the tooltip it shows when hovered. The same
// order is the expected labels() list.
const std::vector<std::pair<std::string, std::string>> kLabelTooltips{
    {"Enable plugin", "Toggle plugin"},
    {"Always on", "Toggle display always on"},
    {"Overlay background opacity", "Opacity of the in-game overlay"},
    {"Overlay background width", "Width of the in-game overlay"},
    {"Overlay background height", "Height of the in-game overlay"},
    {"Overlay X location", "X location of the in-game overlay"},
    {"Overlay Y location", "Y location of the in-game overlay"},
};

TEST(SettingsPanel, DrawsTheRowsSeparatorAndCreditsInOrder) {
    PanelHost host;
    host.window().frame();
    // A slider's value text comes just before its label, as 173 before the opacity label; a
    // checkbox adds only its label. The two credit lines close the list.
    EXPECT_EQ(host.window().panelTexts(),
              (Texts{"Enable plugin", "Always on", "173", "Overlay background opacity", "300",
                     "Overlay background width", "250", "Overlay background height", "87", "Overlay X location", "0",
                     "Overlay Y location", "Plugin made by Orrenby", "Original Pelmar plugin by Tuvallo"}));
    Texts labels;
    for (const auto& [label, tooltip] : kLabelTooltips) labels.push_back(label);
    EXPECT_EQ(host.window().labels(), labels);
    const gui::WindowView* view = host.window().settingsView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->name, "Korvel Rating");
}

TEST(SettingsPanel, LooksEachVariableUpAfreshAndHoldsTheHandlesUntilTheDrawEnds) {
    PanelHost host;
    // Clearing the trace leaves only this frame's host calls to compare.
    host.trace().clear();
    host.window().frame();
    Texts expected;
    // One reader per variable, in panelVariables order: two bools, three ints, then two floats.
    // The panel reads kr_bgX and kr_bgY as floats even though they are shown as whole numbers.
    const char* readers[] = {"getBoolValue", "getBoolValue",  "getIntValue",  "getIntValue",
                             "getIntValue",  "getFloatValue", "getFloatValue"};
    // For each variable, in turn: look it up, test the handle, read the value.
    for (std::size_t i = 0; i < panelVariables().size(); ++i) {
        const std::string& name = panelVariables()[i].first;
        expected.push_back("getCvar " + name);
        expected.push_back("operator bool " + name);
        expected.push_back(std::string(readers[i]) + " " + name);
    }
    // Every handle is released only after all seven are read, in reverse order. So all the handles
    // live until the draw ends.
    for (auto it = panelVariables().rbegin(); it != panelVariables().rend(); ++it) {
        expected.push_back("release CVarWrapper " + it->first);
    }
    EXPECT_EQ(host.trace().entries(), expected);
    host.trace().clear();
    host.window().frame();
    // The second frame repeats the same sequence, so nothing is cached between draws.
    EXPECT_EQ(host.trace().entries(), expected) << "a second draw reads everything again";
}

TEST(SettingsPanel, ClickingEnablePluginWritesZeroOnceAndIdleFramesWriteNothing) {
    PanelHost host;
    // The first frame settles the layout; then three idle frames must write nothing.
    host.window().frame();
    host.trace().clear();
    for (int i = 0; i < 3; ++i) host.window().frame();
    EXPECT_TRUE(host.writes().empty());

    // The default 1 flips to 0 with exactly one write.
    ASSERT_TRUE(host.window().click("Enable plugin"));
    EXPECT_EQ(host.writes(), (Texts{"setValue kr_enableBool 0"}));
    EXPECT_EQ(host.value("kr_enableBool"), "0");

    host.trace().clear();
    for (int i = 0; i < 3; ++i) host.window().frame();
    EXPECT_TRUE(host.writes().empty());

    // A second click flips it back and writes 1.
    ASSERT_TRUE(host.window().click("Enable plugin"));
    EXPECT_EQ(host.writes(), (Texts{"setValue kr_enableBool 1"}));
    ASSERT_TRUE(host.window().click("Always on"));
    EXPECT_EQ(host.value("kr_alwaysOn"), "1");
}

TEST(SettingsPanel, TheCheckboxWritesInTheFrameOfTheRelease) {
    PanelHost host;
    auto rect = host.window().locate("Always on");
    ASSERT_TRUE(rect) << rect.error();
    host.trace().clear();
    host.window().movePointer(rect->center());
    // The press frame alone must not write, because ImGui's default button behaviour reports a
    // click on release.
    host.window().pressPointer();
    host.window().frame();
    EXPECT_TRUE(host.writes().empty()) << "pressed, not yet released";
    host.window().releasePointer();
    host.window().frame();
    EXPECT_EQ(host.writes(), (Texts{"setValue kr_alwaysOn 1"}));
}

TEST(SettingsPanel, ASliderDragWritesInEachFrameWhereTheValueChangedAndNoOther) {
    PanelHost host;
    auto rect = host.window().locate("Overlay background opacity");
    ASSERT_TRUE(rect) << rect.error();
    // Each path step is a pointer x and whether the button is held in that frame. The last step
    // moves far left after release and must change nothing.
    const float y = rect->center().y;
    // Press in the middle, hold still, then move right in small and large steps.
    const std::vector<std::pair<float, bool>> path{
        {rect->center().x, true},         {rect->center().x, true},          {rect->center().x + 0.01F, true},
        {rect->center().x + 4.0F, true},  {rect->center().x + 4.0F, true},   {rect->center().x + 40.0F, true},
        {rect->center().x + 80.0F, true}, {rect->center().x + 80.0F, false}, {rect->center().x - 80.0F, false}};
    // before carries the store text from the previous frame, so each frame is judged on its own
    // change.
    std::string before = host.value("kr_bgOpacity");
    int changes = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        host.trace().clear();
        host.window().movePointer(ImVec2(path[i].first, y));
        if (path[i].second)
            host.window().pressPointer();
        else
            host.window().releasePointer();
        host.window().frame();
        const std::string after = host.value("kr_bgOpacity");
        // A frame that changed the value writes once, with exactly the new text; any other frame
        // writes nothing.
        if (after != before) {
            ++changes;
            EXPECT_EQ(host.writes(), (Texts{"setValue kr_bgOpacity " + after}));
        } else {
            EXPECT_TRUE(host.writes().empty());
        }
        before = after;
    }
    // At least three changing frames are required, so the path really moves the slider.
    EXPECT_GE(changes, 3);
}

TEST(SettingsPanel, DragSetsASliderToAValueAndRefusesWhatItCannotShow) {
    PanelHost host;
    host.trace().clear();
    // The drag may pass through values on the way to 123, so it can write several times. The last
    // write is the target and no value is written twice in a row.
    ASSERT_TRUE(host.window().drag("Overlay background width", 123));
    EXPECT_EQ(host.value("kr_bgWidth"), "123");
    const Texts writes = host.writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), "setValue kr_bgWidth 123");
    for (std::size_t i = 1; i < writes.size(); ++i) EXPECT_NE(writes[i], writes[i - 1]) << "written without a change";

    ASSERT_TRUE(host.window().drag("Overlay X location", 50));
    // The float variable is stored as 50, with no fraction.
    EXPECT_EQ(host.value("kr_bgX"), "50") << "the percentage is stored as a whole number";

    // The height slider ends at 500, so 600 is refused with the limit in the message.
    auto beyond = host.window().drag("Overlay background height", 600);
    ASSERT_FALSE(beyond);
    EXPECT_EQ(beyond.error(), "slider \"Overlay background height\" cannot show 600; it stops at 500");

    auto notSlider = host.window().drag("Enable plugin", 1);
    ASSERT_FALSE(notSlider);
    EXPECT_EQ(notSlider.error(), "\"Enable plugin\" is not a slider");
}

TEST(SettingsPanel, AnUnknownLabelIsAnErrorListingTheWidgets) {
    PanelHost host;
    host.trace().clear();
    auto missing = host.window().click("Enable");
    ASSERT_FALSE(missing);
    // The error lists all seven widget labels in drawing order.
    EXPECT_EQ(missing.error(),
              "no widget labelled \"Enable\" in the settings panel; its widgets are \"Enable plugin\", \"Always on\", "
              "\"Overlay background opacity\", \"Overlay background width\", \"Overlay background height\", "
              "\"Overlay X location\", \"Overlay Y location\"");
    // Hovering a credit line fails because it is not a widget. Across these failed calls nothing
    // was written.
    EXPECT_FALSE(host.window().hover("Plugin made by Orrenby")) << "a credit line is text, not a widget";
    EXPECT_TRUE(host.writes().empty());
}

TEST(SettingsPanel, ShowsStoredValuesAsTheyAreAndWritesNothingBack) {
    struct Case {
        const char* name;
        const char* stored;
        const char* label;
        const char* shown;
    };
    // Fractions are cut toward zero (87.9 gives 87, -87.9 gives -87, -0.5 gives 0, 99.999 gives
    // 99). Values outside a slider's range, such as 300 or -5 for opacity, are shown unchanged.
    const Case cases[] = {
        {"kr_bgOpacity", "300", "Overlay background opacity", "300"},
        {"kr_bgOpacity", "-5", "Overlay background opacity", "-5"},
        {"kr_bgX", "87.9", "Overlay X location", "87"},
        {"kr_bgY", "-0.5", "Overlay Y location", "0"},
        {"kr_bgX", "-87.9", "Overlay X location", "-87"},
        {"kr_bgX", "99.999", "Overlay X location", "99"},
        // Beyond the int range and NaN: saturated, not undefined behaviour.
        {"kr_bgX", "1e30", "Overlay X location", "2147483647"},
        {"kr_bgY", "-1e30", "Overlay Y location", "-2147483648"},
        {"kr_bgX", "inf", "Overlay X location", "2147483647"},
        {"kr_bgY", "nan", "Overlay Y location", "0"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.name) + " = " + item.stored);
        // The preset is stored before the panel first draws, so the first frame already shows it.
        PanelHost host({{std::string(item.name), std::string(item.stored)}});
        host.trace().clear();
        for (int i = 0; i < 3; ++i) host.window().frame();
        const Texts texts = host.window().panelTexts();
        const auto label = std::find(texts.begin(), texts.end(), item.label);
        ASSERT_NE(label, texts.end());
        ASSERT_NE(label, texts.begin());
        // The shown value is the text just before the label.
        EXPECT_EQ(*(label - 1), item.shown);
        EXPECT_TRUE(host.writes().empty());
        // The store keeps the original text, such as 87.9 rather than 87, so drawing never writes
        // a cut value back.
        EXPECT_EQ(host.value(item.name), item.stored);
    }
}

TEST(SettingsPanel, HoveringAWidgetShowsItsRowsTooltip) {
    PanelHost host;
    for (const auto& [label, tooltip] : kLabelTooltips) {
        SCOPED_TRACE(label);
        // Each hover leaves exactly one tooltip, the hovered row's own.
        ASSERT_TRUE(host.window().hover(label));
        EXPECT_EQ(host.window().tooltips(), (Texts{tooltip}));
    }
    // Moving the pointer off the window and drawing a frame clears the tooltip.
    host.window().parkPointer();
    host.window().frame();
    EXPECT_TRUE(host.window().tooltips().empty());
}

TEST(SettingsPanel, ATooltipShowsFromTheSecondFrameOfHovering) {
    PanelHost host;
    auto rect = host.window().locate("Always on");
    ASSERT_TRUE(rect);
    host.window().movePointer(rect->center());
    host.window().frame();
    EXPECT_TRUE(host.window().tooltips().empty()) << "1.86 hides a new tooltip for its first frame";
    host.window().frame();
    EXPECT_EQ(host.window().tooltips(), (Texts{"Toggle display always on"}));
}

// The bounds of everything the list draws strictly between two heights, whatever its colour.
std::optional<gui::ScreenRect> drawnBetween(const ImDrawList& list, float top, float bottom) {
    // Returns nullopt when no vertex lies strictly between the heights. It scans every vertex in
    // the list, text included.
    std::optional<gui::ScreenRect> bounds;
    for (const ImDrawVert& vertex : list.VtxBuffer) {
        // The test is strict, so vertices lying exactly on either bounding height are left out.
        if (vertex.pos.y <= top || vertex.pos.y >= bottom) continue;
        // The first vertex inside seeds a zero-size rect; the min and max steps below then widen
        // it.
        if (!bounds) bounds = gui::ScreenRect{vertex.pos.x, vertex.pos.y, vertex.pos.x, vertex.pos.y};
        bounds->left = std::min(bounds->left, vertex.pos.x);
        bounds->top = std::min(bounds->top, vertex.pos.y);
        bounds->right = std::max(bounds->right, vertex.pos.x);
        bounds->bottom = std::max(bounds->bottom, vertex.pos.y);
    }
    return bounds;
}

TEST(SettingsPanel, ASeparatorLineRunsBetweenTheLastSliderAndTheCredits) {
    PanelHost host;
    const auto lastSlider = host.window().locate("Overlay Y location");
    ASSERT_TRUE(lastSlider) << lastSlider.error();
    const gui::WindowView* view = host.window().settingsView();
    ASSERT_NE(view, nullptr);
    const auto credit = std::find_if(view->texts.begin(), view->texts.end(),
                                     [](const gui::DrawnText& text) { return text.text == "Plugin made by Orrenby"; });
    ASSERT_NE(credit, view->texts.end());
    // Found by where it lies, not by its colour (the default style gives the border the same one).
    const auto separator = drawnBetween(*host.window().settingsDrawList(), lastSlider->bottom, credit->rect.top);
    ASSERT_TRUE(separator) << "nothing is drawn between the sliders and the credits";
    // A height of 2.5 allows a one-pixel line and its anti-aliased fringe. The width check makes
    // sure it spans the window.
    EXPECT_LE(separator->height(), 2.5F) << "a line: one pixel and its anti-aliased fringe";
    EXPECT_GT(separator->width(), view->rect.width() * 0.9F) << "across the window";
}

TEST(SettingsPanel, TheSeparatorAndCreditLinesHaveNoTooltip) {
    PanelHost host;
    const auto lastSlider = host.window().locate("Overlay Y location");
    ASSERT_TRUE(lastSlider) << lastSlider.error();
    const gui::WindowView* view = host.window().settingsView();
    ASSERT_NE(view, nullptr);
    std::vector<ImVec2> spots;
    for (const gui::DrawnText& text : view->texts) {
        // rfind at position 0 is a prefix match that picks out the two credit lines.
        if (text.text.rfind("Plugin made", 0) == 0 || text.text.rfind("Original", 0) == 0) {
            spots.push_back(text.rect.center());
        }
    }
    ASSERT_EQ(spots.size(), 2u);
    const auto separator = drawnBetween(*host.window().settingsDrawList(), lastSlider->bottom, spots[0].y);
    ASSERT_TRUE(separator) << "the separator is drawn";
    // A third spot is added on the separator's top edge, in the middle.
    spots.push_back(ImVec2(separator->center().x, separator->top));
    for (const ImVec2& spot : spots) {
        SCOPED_TRACE(std::to_string(spot.x) + "," + std::to_string(spot.y));
        host.window().movePointer(spot);
        // Two frames are drawn because a new tooltip shows only from the second frame of hovering.
        // One frame would pass even if a tooltip existed.
        host.window().frame();
        host.window().frame();
        EXPECT_TRUE(host.window().tooltips().empty());
    }
}

TEST(SettingsPanel, TheWholePanelIsAsTallAsItsRowsSeparatorAndLabelledCredits) {
    PanelHost host;
    // The 225 px total below holds only for the 15 px system font.
    if (!host.window().gui().usesSystemFont()) GTEST_SKIP() << "the heights below are those of the 15 px DejaVu Sans";
    host.window().frame();
    ASSERT_NE(host.window().settingsView(), nullptr);
    // Worked out by hand from the default style (frame padding 3 px, item spacing 4 px) and the 15 px
    // font: seven widget rows of 15 + 2 x 3 = 21 px with 4 px between them (171), 4 px, the separator
    // (a line that takes no height of its own), 4 px, then two credit lines drawn as LabelText, framed
    // like a widget: 21 + 4 + 21. As plain Text they would be 15 px each (213); without the separator, 221.
    EXPECT_EQ(host.window().settingsView()->contentHeight, 225.0F);
}

TEST(SettingsPanel, DraggingEachSliderPastBothEndsStopsAtItsRange) {
    struct Case {
        const char* label;
        const char* variable;
        const char* minimum;  // the store's text after a drag far to the left
        const char* maximum;  // and far to the right
    };
    const Case cases[] = {
        {"Overlay background opacity", "kr_bgOpacity", "0", "255"},
        {"Overlay background width", "kr_bgWidth", "0", "500"},
        {"Overlay background height", "kr_bgHeight", "0", "500"},
        {"Overlay X location", "kr_bgX", "0", "100"},
        {"Overlay Y location", "kr_bgY", "0", "100"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.label) + ": range " + item.minimum + ".." + item.maximum);
        // A fresh host for each slider means an earlier drag cannot carry over.
        PanelHost host;
        const auto rect = host.window().locate(item.label);
        ASSERT_TRUE(rect) << rect.error();
        const float y = rect->center().y;
        host.window().movePointer(rect->center());
        host.window().pressPointer();
        // The press frame makes the slider active while the pointer is still on it. While held,
        // ImGui keeps it active after the pointer leaves, so moving 1000 px past either end pins
        // the value to that end.
        host.window().frame();
        host.window().movePointer(ImVec2(rect->left - 1000.0F, y));
        host.window().frame();
        EXPECT_EQ(host.value(item.variable), item.minimum) << "past the left end";
        host.window().movePointer(ImVec2(rect->right + 1000.0F, y));
        host.window().frame();
        EXPECT_EQ(host.value(item.variable), item.maximum) << "past the right end";
        // Releasing ends the drag before the host is destroyed.
        host.window().releasePointer();
        host.window().frame();
    }
}

TEST(SettingsPanel, StopsAtTheFirstUnregisteredVariable) {
    {
        SCOPED_TRACE("kr_bgOpacity missing");
        // With kr_bgOpacity unregistered, the third lookup fails. The draw stops after the two
        // checkboxes and makes no further lookups.
        PartialPanel partial({"kr_enableBool", "kr_alwaysOn", "kr_bgWidth", "kr_bgHeight", "kr_bgX", "kr_bgY"});
        partial.host().trace().clear();
        partial.window().frame();
        EXPECT_EQ(partial.window().panelTexts(), (Texts{"Enable plugin", "Always on"}));
        const Texts lookups = partial.host().trace().matching("getCvar");
        EXPECT_EQ(lookups, (Texts{"getCvar kr_enableBool", "getCvar kr_alwaysOn", "getCvar kr_bgOpacity"}));
        // Two checkbox rows and nothing under them: no slider, separator or credit line.
        const float rowHeight = [&] {
            picture::CurrentGuiContext current(partial.window().gui().get());
            return ImGui::GetFrameHeight() * 2 + ImGui::GetStyle().ItemSpacing.y;
        }();
        ASSERT_NE(partial.window().settingsView(), nullptr);
        EXPECT_EQ(partial.window().settingsView()->contentHeight, rowHeight);
        ASSERT_TRUE(partial.window().hover("Always on"));
        EXPECT_EQ(partial.window().tooltips(), (Texts{"Toggle display always on"}));
        EXPECT_EQ(partial.window().labels(), (Texts{"Enable plugin", "Always on"}));
    }
    {
        SCOPED_TRACE("kr_enableBool missing");
        // With kr_enableBool unregistered, the very first lookup fails. The trace shows the empty
        // handle tested and released, with no read and nothing drawn.
        PartialPanel partial({"kr_alwaysOn", "kr_bgOpacity", "kr_bgWidth", "kr_bgHeight", "kr_bgX", "kr_bgY"});
        partial.host().trace().clear();
        partial.window().frame();
        EXPECT_TRUE(partial.window().panelTexts().empty());
        EXPECT_EQ(partial.host().trace().entries(),
                  (Texts{"getCvar kr_enableBool", "operator bool (none)", "release CVarWrapper (none)"}));
        ASSERT_NE(partial.window().settingsView(), nullptr);
        EXPECT_EQ(partial.window().settingsView()->contentHeight, 0.0F);
        auto click = partial.window().click("Enable plugin");
        ASSERT_FALSE(click);
        // A panel with no widgets gets a shorter error that lists none.
        EXPECT_EQ(click.error(), "no widget labelled \"Enable plugin\" in the settings panel (it shows no widgets)");
    }
}

}  // namespace
}  // namespace korvel::test
