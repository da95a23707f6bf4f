// The plugin's seven setting variables as the host sees them: registration, defaults, held values, unload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/setting_store.h"
#include "tests/support/plugin_harness.h"

namespace {

using korvel::canvas::DrawCall;
using korvel::core::Setting;
using korvel::test::PluginHarness;
using Presets = std::vector<std::pair<std::string, std::string>>;

// One setting's text and its typed readings. Judging by the defaults, "87.0" reads as the int 87,
// any non-zero number reads as true, and "0.0" reads as false.
struct ExpectedValue {
    const char* name;
    const char* text;
    bool boolValue;
    int intValue;
    float floatValue;
};

// The seven variables as they read right after load, with nothing supplied by the host.
constexpr ExpectedValue kDefaults[] = {
    {"kr_enableBool", "1", true, 1, 1.0F},      {"kr_alwaysOn", "0", false, 0, 0.0F},
    {"kr_bgOpacity", "173", true, 173, 173.0F}, {"kr_bgWidth", "300", true, 300, 300.0F},
    {"kr_bgHeight", "250", true, 250, 250.0F},  {"kr_bgX", "87.0", true, 87, 87.0F},
    {"kr_bgY", "0.0", false, 0, 0.0F},
};

// ASSERT_NE leaves only this helper, so an unregistered name skips its value checks while the rest
// of the test carries on.
void expectValue(PluginHarness& harness, const ExpectedValue& expected) {
    SCOPED_TRACE(expected.name);
    const Setting* setting = harness.host().settings().find(expected.name);
    ASSERT_NE(setting, nullptr) << "not registered";
    EXPECT_EQ(setting->text, expected.text);
    EXPECT_EQ(setting->boolValue, expected.boolValue);
    EXPECT_EQ(setting->intValue, expected.intValue);
    EXPECT_EQ(setting->floatValue, expected.floatValue);
}

// The left edge of the box drawn in one online frame, after a match end has shown the overlay.
int drawnBoxLeft(PluginHarness& harness, Vector2 canvas) {
    // The box only draws while online and after a match end has shown the overlay. The box's left
    // edge is the a of the first Rect call; if there is no box the result is -1 and the test
    // fails.
    harness.setOnline(true);
    harness.fire("match-ended");
    for (const DrawCall& call : harness.frame(canvas)) {
        if (call.kind == DrawCall::Kind::Rect) return call.a;
    }
    ADD_FAILURE() << "no box drawn";
    return -1;
}

TEST(SettingRegistration, DefaultsReadAsTheTableSays) {
    PluginHarness harness;
    for (const auto& expected : kDefaults) expectValue(harness, expected);
    EXPECT_EQ(harness.host().settings().all().size(), 7U) << "nothing but the seven is registered";
}

TEST(SettingRegistration, OnLoadRegistersInTableOrderThenHooks) {
    PluginHarness harness;
    // Each handle registerCvar returns is dropped at once, and all seven come before the first hook.
    const std::vector<std::string> expected{
        R"(registerCvar kr_enableBool "1" "toggle plugin" 1 0 0 0 0 1)",
        "release CVarWrapper kr_enableBool",
        R"(registerCvar kr_alwaysOn "0" "toggle always on" 1 0 0 0 0 1)",
        "release CVarWrapper kr_alwaysOn",
        R"(registerCvar kr_bgOpacity "173" "set background opacity" 1 0 0 0 0 1)",
        "release CVarWrapper kr_bgOpacity",
        R"(registerCvar kr_bgWidth "300" "set background width" 1 0 0 0 0 1)",
        "release CVarWrapper kr_bgWidth",
        R"(registerCvar kr_bgHeight "250" "set background height" 1 0 0 0 0 1)",
        "release CVarWrapper kr_bgHeight",
        R"(registerCvar kr_bgX "87.0" "X Position %" 1 0 0 0 0 1)",
        "release CVarWrapper kr_bgX",
        R"(registerCvar kr_bgY "0.0" "Y Position %" 1 0 0 0 0 1)",
        "release CVarWrapper kr_bgY",
        "HookEvent Function TAGame.GFxData_GameEvent_TA.OnOpenScoreboard",
        "HookEvent Function TAGame.GFxData_GameEvent_TA.OnCloseScoreboard",
        "HookEvent Function ProjectX.GRI_X.EventGameStarted",
        "HookEvent Function TAGame.GameEvent_Soccar_TA.EventMatchEnded",
        "HookEvent Function ProjectX.GFxShell_X.ExitToMainMenu",
        "HookEvent Function TAGame.GFxData_Training_TA.PlayFreeplayMap",
        "HookEvent Function TAGame.LoadingScreen_TA.GetProtipInputType",
    };
    // The comparison covers the whole trace in order, so any extra, missing or reordered host call
    // fails the test.
    EXPECT_EQ(harness.trace().entries(), expected);
}

// The six trailing numbers in each registerCvar line, 1 0 0 0 0 1, read back as searchable, no
// min, no max, both limits 0, and save to config.
TEST(SettingRegistration, ArgumentsAfterTheTextsAreKeptByTheHost) {
    PluginHarness harness;
    for (const auto& expected : kDefaults) {
        SCOPED_TRACE(expected.name);
        const Setting* setting = harness.host().settings().find(expected.name);
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->defaultText, expected.text);
        EXPECT_TRUE(setting->flags.searchable);
        EXPECT_FALSE(setting->flags.hasMin);
        EXPECT_EQ(setting->flags.min, 0.0F);
        EXPECT_FALSE(setting->flags.hasMax);
        EXPECT_EQ(setting->flags.max, 0.0F);
        EXPECT_TRUE(setting->flags.saveToConfig);
    }
    EXPECT_EQ(harness.host().settings().find("kr_bgWidth")->description, "set background width");
    EXPECT_EQ(harness.host().settings().find("kr_bgHeight")->description, "set background height");
}

TEST(SettingRegistration, VariablesOutliveTheSessionWithTheirValues) {
    PluginHarness harness;
    harness.setSetting("kr_bgWidth", "123");
    harness.setSetting("kr_alwaysOn", "1");
    harness.session().stop();
    for (ExpectedValue expected : kDefaults) {
        // The two settings that were changed expect their held values, and the other five expect
        // their defaults.
        if (std::string(expected.name) == "kr_bgWidth") expected = {"kr_bgWidth", "123", true, 123, 123.0F};
        if (std::string(expected.name) == "kr_alwaysOn") expected = {"kr_alwaysOn", "1", true, 1, 1.0F};
        expectValue(harness, expected);
    }
}

TEST(SettingRegistration, ValuesTheHostHeldBeforeLoadAreKept) {
    struct Case {
        const char* name;
        const char* held;
        ExpectedValue expected;
        Vector2 canvas;
        int boxLeft;  // where render then puts the box
    };
    // 1920 × 50 % = 960. A value of 87.9 reads as the int 87, but the box lands at 1687, not 1670.
    // "0" reads false and puts the box at 0. A width of 10 on a 1000-wide canvas leaves the left
    // edge at the default 87 % = 870.
    const Case cases[] = {
        {"kr_bgX", "50", {"kr_bgX", "50", true, 50, 50.0F}, {1920, 1080}, 960},
        // A fraction is used as it stands by render: 1920 x 0.879 = 1687.68, truncated.
        {"kr_bgX", "87.9", {"kr_bgX", "87.9", true, 87, 87.9F}, {1920, 1080}, 1687},
        {"kr_bgX", "0", {"kr_bgX", "0", false, 0, 0.0F}, {1920, 1080}, 0},
        {"kr_bgWidth", "10", {"kr_bgWidth", "10", true, 10, 10.0F}, {1000, 1000}, 870},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.held);
        // The preset is in the host before the module loads, just as a saved config value would
        // be.
        PluginHarness harness(Presets{{c.name, c.held}});
        expectValue(harness, c.expected);
        EXPECT_EQ(drawnBoxLeft(harness, c.canvas), c.boxLeft);
    }
}

// With kr_enableBool held at 0, neither match-ended nor game-started registers anything to draw.
TEST(SettingRegistration, ASwitchHeldOffBeforeLoadKeepsTheOverlayHidden) {
    PluginHarness harness(Presets{{"kr_enableBool", "0"}});
    harness.fire("match-ended");
    harness.fire("game-started");
    EXPECT_EQ(harness.drawables(), 0U);
}

}  // namespace
