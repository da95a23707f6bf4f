// Hostile setting values and player data: handlers and render stay defined and draw what the
// saturating rules give (the sanitizer build proves "defined").
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <string>
#include <vector>

#include "host/check/hostile_values.h"
#include "host/check/panel_frames.h"
#include "host/core/game_events.h"
#include "tests/support/plugin_harness.h"
#include "tests/support/plugin_settings.h"

namespace {

using korvel::canvas::DrawCall;
using korvel::core::Player;
using korvel::test::PluginHarness;

// Pairs every setting in kPluginSettings with the same text, so one hostile value reaches every
// handler at once.
std::vector<std::pair<std::string, std::string>> allSevenHold(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> presets;
    for (const auto& setting : korvel::test::kPluginSettings) presets.emplace_back(setting.name, text);
    return presets;
}

// Teams 0 and 1 hold two players each, with extreme counts, a non-UTF-8 name and a name with a NUL
// inside. The players on teams 255 and 7 are not drawn, which the row count below relies on.
std::vector<Player> hostilePlayers() {
    return {
        {"Alpha", 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {"Bravo", 0, INT_MAX, 0, 0, INT_MAX},  // team totals saturate
        {std::string("\xff\xfe\x80\xc3 not UTF-8, and long"), 1, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {std::string("nul\0inside", 10), 1, -1, -1, -1, -1},
        {std::string(300, 'x'), 255, INT_MAX, 0, 0, INT_MAX},
        {"", 7, 1, 1, 1, 1},
    };
}

// The pointer refers into CALLS, so it is valid only while that vector lives. A null return means
// no call of that kind was recorded.
const DrawCall* firstOf(const std::vector<DrawCall>& calls, DrawCall::Kind kind) {
    for (const auto& call : calls) {
        if (call.kind == kind) return &call;
    }
    return nullptr;
}

TEST(HostileSettings, EveryEventAndFrameStaysDefinedWhateverAllSevenHold) {
    // Every event is fired and a frame drawn after each, so handlers and render meet each hostile
    // value in every state the events lead to.
    for (const auto text : korvel::check::kHostileSettingTexts) {
        SCOPED_TRACE("all seven settings hold \"" + std::string(text) + "\"");
        PluginHarness harness(allSevenHold(std::string(text)), false);
        harness.setOnline(true);
        harness.setPlayers(hostilePlayers());
        for (const auto& event : korvel::core::kGameEvents) {
            harness.fire(event.alias);
            for (const auto& call : harness.frame()) {
                if (call.kind != DrawCall::Kind::Text || call.text == "Korvel Rating") continue;
                // Every row ends in a rating from 0.00 to 100.00, whatever the counts.
                EXPECT_TRUE(std::regex_search(call.text, std::regex(": (100|[0-9]{1,2})\\.[0-9]{2}$"))) << call.text;
            }
        }
        // Frames at empty, huge and negative sizes are not inspected. They must only run without
        // undefined behaviour, which the sanitizer build reports.
        for (const Vector2 size : {Vector2{0, 0}, Vector2{INT_MAX, INT_MAX}, Vector2{INT_MIN, -1}}) harness.frame(size);
    }
}

TEST(HostileSettings, BoxSaturatesAndWrapsAsTheRulesSay) {
    struct Case {
        std::string text;  // held by kr_bgOpacity, kr_bgWidth, kr_bgHeight, kr_bgX and kr_bgY
        int left, top, right, bottom;
        int alpha;
    };
    // For "300", right minus left is 6060 - 5760 = 300 and bottom minus top is 3540 - 3240 = 300:
    // the width and height texts. Texts with no number ("nan", "", "junk") give 0, and
    // out-of-range values clamp to the int limits.
    const Case cases[] = {
        {"nan", 0, 0, 0, 0, 0},
        {"inf", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 255},
        {"-inf", INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0},
        {"1e30", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 255},
        {"-1e30", INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0},
        {"2147483647", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 255},
        {"-2147483648", INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0},
        {"", 0, 0, 0, 0, 0},
        {"junk", 0, 0, 0, 0, 0},
        {"300", 5760, 3240, 6060, 3540, 44},
        {"-0.5", -9, -5, -9, -5, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE("box settings hold \"" + testCase.text + "\"");
        PluginHarness harness({{"kr_bgOpacity", testCase.text},
                               {"kr_bgWidth", testCase.text},
                               {"kr_bgHeight", testCase.text},
                               {"kr_bgX", testCase.text},
                               {"kr_bgY", testCase.text}},
                              false);
        harness.setOnline(true);
        harness.setPlayers(hostilePlayers());
        harness.fire("match-ended");
        const auto calls = harness.frame();
        const DrawCall* rect = firstOf(calls, DrawCall::Kind::Rect);
        const DrawCall* color = firstOf(calls, DrawCall::Kind::Color);
        ASSERT_NE(rect, nullptr);
        ASSERT_NE(color, nullptr);
        EXPECT_EQ((std::vector<int>{rect->a, rect->b, rect->c, rect->d}),
                  (std::vector<int>{testCase.left, testCase.top, testCase.right, testCase.bottom}));
        // The alpha is the fourth field of the colour call.
        EXPECT_EQ(color->d, testCase.alpha);
        // Rows run down from the box and stop at the int limit instead of wrapping.
        int previousY = INT_MIN;
        int rows = 0;
        for (const auto& call : calls) {
            if (call.kind != DrawCall::Kind::Position) continue;
            EXPECT_GE(call.b, previousY);
            previousY = call.b;
            ++rows;
        }
        EXPECT_EQ(rows, 1 + 4);  // the title, then the four players of teams 0 and 1
    }
}

TEST(HostileSettings, LongAndNonUtf8NamesAreCutByBytes) {
    // Default settings, so only the names decide how the rows are cut.
    PluginHarness harness({}, false);
    harness.setOnline(true);
    harness.setPlayers(hostilePlayers());
    harness.fire("match-ended");
    std::vector<std::string> rows;
    for (const auto& call : harness.frame()) {
        if (call.kind == DrawCall::Kind::Text && call.text != "Korvel Rating") rows.push_back(call.text);
    }
    // Four rows: the four players of teams 0 and 1, title excluded.
    ASSERT_EQ(rows.size(), 4U);
    // The cut counts bytes, not characters: 12 bytes of the name ("\xff\xfe\x80\xc3" plus " not
    // UTF") then "...", 15 bytes, then ": " for 17.
    EXPECT_EQ(rows[2].substr(0, 17), std::string("\xff\xfe\x80\xc3 not UTF...: ", 17));
    // The NUL survives into the row, so the row's 10-byte name plus ": " fills the 12 bytes
    // compared.
    EXPECT_EQ(rows[3].substr(0, 12), std::string("nul\0inside: ", 12));
}

}  // namespace

namespace {

// One PanelFrames is reused across every hostile text, each time with a new harness whose settings
// all hold that text.
TEST(HostilePanel, DrawsWithAnyValueAndWritesNothingWithoutInput) {
    korvel::check::PanelFrames panel;
    for (const auto text : korvel::check::kHostileSettingTexts) {
        SCOPED_TRACE("all seven settings hold \"" + std::string(text) + "\"");
        PluginHarness harness(allSevenHold(std::string(text)), false);
        // A null window would make the draws below dereference nothing, so the test stops there.
        auto* window = harness.session().settingsWindow();
        ASSERT_NE(window, nullptr);
        // One point lies outside the panel and one is over it. Each draw is expected to return 0,
        // and the loop below confirms that no setting's text was changed.
        EXPECT_EQ(panel.draw(*window, -10.0F, -10.0F, false), 0);
        EXPECT_EQ(panel.draw(*window, 200.0F, 60.0F, false), 0);  // hovering: a tooltip, no write
        for (const auto& setting : korvel::test::kPluginSettings) {
            EXPECT_EQ(harness.host().settings().find(setting.name)->text, text) << setting.name;
        }
    }
}

}  // namespace
