// The plugin's seven setting variables, in registration order.
#pragma once

#include <array>
#include <cstddef>

struct SettingVariable {
    const char* name;
    const char* defaultText;
    const char* description;
};

inline constexpr std::array<SettingVariable, 7> kSettingVariables{{
    {"kr_enableBool", "1", "toggle plugin"},
    {"kr_alwaysOn", "0", "toggle always on"},
    {"kr_bgOpacity", "173", "set background opacity"},
    {"kr_bgWidth", "300", "set background width"},
    {"kr_bgHeight", "250", "set background height"},
    {"kr_bgX", "87.0", "X Position %"},
    {"kr_bgY", "0.0", "Y Position %"},
}};

// A setting by its row in the table, so code names a setting without repeating its text.
enum class SettingId : std::size_t { Enable, AlwaysOn, BgOpacity, BgWidth, BgHeight, BgX, BgY };

constexpr const char* settingName(SettingId id) { return kSettingVariables[static_cast<std::size_t>(id)].name; }
