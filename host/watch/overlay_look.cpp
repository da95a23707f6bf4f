// The settings are read through the host's own config reader, so `watch` sees what `live` saved.
#include "host/watch/overlay_look.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host/core/config_file.h"
#include "host/core/setting_store.h"

namespace korvel::watch {
namespace {

// Sizes past this are no box a page could show.
constexpr int kLargestSide = 8192;

OverlayLook lookFrom(core::SettingStore& settings) {
    OverlayLook look;
    // As the plugin does: the opacity's low byte, and the box's sides as integers.
    if (const core::Setting* opacity = settings.findAny("kr_bgOpacity")) look.opacity = opacity->intValue & 0xFF;
    if (const core::Setting* width = settings.findAny("kr_bgWidth"))
        look.width = std::clamp(width->intValue, 0, kLargestSide);
    if (const core::Setting* height = settings.findAny("kr_bgHeight"))
        look.height = std::clamp(height->intValue, 0, kLargestSide);
    return look;
}

}  // namespace

Result<OverlayLook> loadOverlayLook(const std::filesystem::path& config) {
    core::SettingStore settings;
    auto loaded = core::loadConfig(config, settings);
    if (!loaded) return Error{loaded.error()};
    return lookFrom(settings);
}

OverlayLook overlayLookFromText(std::string_view configText) {
    core::SettingStore settings;
    core::parseConfig(configText, "config", settings);
    return lookFrom(settings);
}

OverlayLook withQuery(OverlayLook look, std::optional<std::string_view> scale, std::optional<std::string_view> rows) {
    if (scale && scale->size() <= 8) {
        double value = 0;
        const auto [end, error] = std::from_chars(scale->data(), scale->data() + scale->size(), value);
        if (error == std::errc() && end == scale->data() + scale->size() && std::isfinite(value) && value >= 0.25 &&
            value <= 4.0)
            look.scale = value;
    }
    if (rows == "session") look.rows = OverlayRows::Session;
    if (rows == "latest") look.rows = OverlayRows::LatestMatch;
    return look;
}

}  // namespace korvel::watch
