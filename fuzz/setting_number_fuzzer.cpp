// Fuzzes the setting store's text-to-number rules: any text gives defined bool, int and float values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "host/core/setting_store.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double number = core::parseSettingNumber(text);
    const int whole = core::saturatingInt(number);
    const float single = core::toSinglePrecision(number);

    // Truncation toward zero, saturating at the limits; NaN reads 0.
    if (std::isnan(number)) {
        require(whole == 0);
        require(std::isnan(single));
    } else if (number >= 2147483647.0) {
        require(whole == std::numeric_limits<int>::max());
    } else if (number <= -2147483648.0) {
        require(whole == std::numeric_limits<int>::min());
    } else {
        require(static_cast<double>(whole) == std::trunc(number));
    }
    // Rounded to nearest as IEEE does: an infinity of the same sign only from halfway between the largest
    // float and 2^128, never a wrapped or undefined value.
    if (!std::isnan(number)) {
        require(std::isinf(single) == (std::fabs(number) >= 0x1.ffffffp127));
        require(std::signbit(single) == std::signbit(number));
    }

    // Through the store: registered, then written by the host, then by a module's setValue.
    core::SettingStore store;
    core::Setting& setting = store.registerSetting("kr_fuzz", text, "fuzzed default", core::SettingFlags{});
    require(setting.intValue == whole);
    require(setting.boolValue == (number != 0.0));
    store.setText(setting, text);
    require(setting.text == text);
    store.setInt(setting, whole);
    require(setting.intValue == whole);
    require(core::parseSettingNumber(setting.text) == static_cast<double>(whole));
    return 0;
}
