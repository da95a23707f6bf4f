// Fuzzes the configuration reader and writer: any text reads without harm, and what a save writes over
// it reads back to the same values, with every line that is not a value kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/core/config_file.h"
#include "host/core/setting_store.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

std::size_t lineCount(std::string_view text) {
    std::size_t lines = 0;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvel;
    const std::string text(reinterpret_cast<const char*>(data), size);
    core::SettingStore first;
    const core::ConfigLoad load = core::parseConfig(text, "fuzz.cfg", first);
    require(load.applied + load.warnings.size() <= lineCount(text));

    const std::string saved = core::configText(text, first);
    require(lineCount(saved) >= lineCount(text));
    core::SettingStore second;
    const core::ConfigLoad again = core::parseConfig(saved, "fuzz.cfg", second);
    require(again.warnings.size() == load.warnings.size());
    for (const core::Setting* setting : first.all()) {
        const core::Setting* read = second.findAny(setting->name);
        require(read != nullptr && read->text == setting->text);
    }
    // A second save over the first changes nothing.
    require(core::configText(saved, second) == saved);
    return 0;
}
