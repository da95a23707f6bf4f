// The host's setting store: how texts read as numbers, and how held and written values behave.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "host/core/setting_store.h"

namespace {

using korvel::core::Setting;
using korvel::core::SettingFlags;
using korvel::core::SettingStore;

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFloatMax = 3.40282347e38F;  // 0x1.fffffep127
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Equal bit for bit, or both NaN.
bool sameFloat(float left, float right) {
    if (std::isnan(left) || std::isnan(right)) return std::isnan(left) && std::isnan(right);
    return std::bit_cast<std::uint32_t>(left) == std::bit_cast<std::uint32_t>(right);
}

struct TextCase {
    const char* text;
    float floatValue;
    int intValue;
    bool boolValue;
};

TEST(SettingStore, TextsReadAsNumbers) {
    const TextCase cases[] = {
        {"87.0", 87.0F, 87, true},
        {"87.9", 87.9F, 87, true},  // int truncates toward zero
        {"-0.5", -0.5F, 0, true},   // bool is "not zero", so a fraction reads true
        {"-87.9", -87.9F, -87, true},
        {"0.0", 0.0F, 0, false},
        {"-0", -0.0F, 0, false},
        {"abc", 0.0F, 0, false},
        {"12abc", 0.0F, 0, false},  // a number must be the whole text
        {"", 0.0F, 0, false},
        {"  42 ", 42.0F, 42, true},
        {"+5", 5.0F, 5, true},
        {"+-5", 0.0F, 0, false},  // a sign after a sign
        {"-+5", 0.0F, 0, false},
        {"++5", 0.0F, 0, false},
        {"1.5e1", 15.0F, 15, true},
        {"1e30", 1e30F, kIntMax, true},
        {"-1e30", -1e30F, kIntMin, true},
        {"1e39", kInf, kIntMax, true},  // beyond float, within double
        // The largest float's shortest text lies above it and rounds down to it; only from halfway to
        // 2^128 (2^128 - 2^103, 3.4028235677973366e38) does a value round to infinity.
        {"3.4028235e38", kFloatMax, kIntMax, true},
        {"-3.4028235e38", -kFloatMax, kIntMin, true},
        {"3.4028235677973362e38", kFloatMax, kIntMax, true},
        {"3.4028235677973366e38", kInf, kIntMax, true},
        {"-3.4028235677973366e38", -kInf, kIntMin, true},
        {"1e400", kInf, kIntMax, true},  // beyond double
        {"-1e400", -kInf, kIntMin, true},
        {"inf", kInf, kIntMax, true},
        {"-inf", -kInf, kIntMin, true},
        {"nan", kNaN, 0, true},
        {"2147483647", 2147483648.0F, kIntMax, true},
        {"2147483648", 2147483648.0F, kIntMax, true},
        {"-2147483648", -2147483648.0F, kIntMin, true},
        {"-2147483649", -2147483648.0F, kIntMin, true},
        {"2147483646.9", 2147483648.0F, 2147483646, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        SettingStore store;
        const Setting& setting = store.supply("kr_test", c.text);
        EXPECT_EQ(setting.text, c.text);
        EXPECT_TRUE(sameFloat(setting.floatValue, c.floatValue)) << setting.floatValue << " vs " << c.floatValue;
        EXPECT_EQ(setting.intValue, c.intValue);
        EXPECT_EQ(setting.boolValue, c.boolValue);
    }
}

TEST(SettingStore, WrittenIntegersReadBackInEveryKind) {
    const int values[] = {0, 1, -1, 50, kIntMax, kIntMin};
    for (const int value : values) {
        SCOPED_TRACE(value);
        SettingStore store;
        Setting& setting = store.registerSetting("kr_bgX", "87.0", "X Position %", SettingFlags{});
        store.setInt(setting, value);
        EXPECT_EQ(setting.text, std::to_string(value));
        EXPECT_EQ(setting.intValue, value);
        EXPECT_EQ(setting.floatValue, static_cast<float>(value));
        EXPECT_EQ(setting.boolValue, value != 0);
    }
}

TEST(SettingStore, HeldValueSurvivesRegistrationAndOnlyRegisteredNamesAreFound) {
    SettingStore store;
    store.supply("kr_bgX", "50");
    EXPECT_EQ(store.find("kr_bgX"), nullptr) << "held but not yet registered";
    ASSERT_NE(store.findAny("kr_bgX"), nullptr);

    const SettingFlags flags{true, false, 0.0F, false, 0.0F, true};
    const Setting& setting = store.registerSetting("kr_bgX", "87.0", "X Position %", flags);
    EXPECT_EQ(store.find("kr_bgX"), &setting);
    EXPECT_EQ(setting.text, "50");
    EXPECT_EQ(setting.floatValue, 50.0F);
    EXPECT_EQ(setting.defaultText, "87.0");

    // Registering the name again keeps whatever it holds now.
    store.supply("kr_bgX", "12");
    store.registerSetting("kr_bgX", "87.0", "X Position %", flags);
    EXPECT_EQ(store.find("kr_bgX")->intValue, 12);
}

}  // namespace
