// The plugin's seven setting variables as a host sees them registered: names and default texts, in
// registration order. The tests' one list of them; each test states the values it expects itself.
#pragma once

#include <array>
#include <string_view>

namespace korvel::test {

struct PluginSetting {
    std::string_view name;
    std::string_view defaultText;
};

inline constexpr std::array<PluginSetting, 7> kPluginSettings{{
    {"kr_enableBool", "1"},
    {"kr_alwaysOn", "0"},
    {"kr_bgOpacity", "173"},
    {"kr_bgWidth", "300"},
    {"kr_bgHeight", "250"},
    {"kr_bgX", "87.0"},
    {"kr_bgY", "0.0"},
}};

}  // namespace korvel::test
