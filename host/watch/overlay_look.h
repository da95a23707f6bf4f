// The overlay page's box as the plugin draws it: its opacity and size from the settings `live` saved,
// and the page's own options from the query (?scale=1.5&rows=session).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/base/result.h"

namespace korvel::watch {

enum class OverlayRows { LatestMatch, Session };

struct OverlayLook {
    int opacity = 173;  // of 255, kr_bgOpacity
    int width = 300;    // px, kr_bgWidth
    int height = 250;   // px, kr_bgHeight
    double scale = 1.0;
    OverlayRows rows = OverlayRows::LatestMatch;
};

// The plugin's settings from the config file `live` writes; a missing file gives the plugin's defaults.
Result<OverlayLook> loadOverlayLook(const std::filesystem::path& config);
// The same from the file's text (for tests and for a file already read).
OverlayLook overlayLookFromText(std::string_view configText);

// Query values: scale from 0.25 to 4, rows "latest" or "session"; anything else leaves the look as it was.
OverlayLook withQuery(OverlayLook look, std::optional<std::string_view> scale, std::optional<std::string_view> rows);

}  // namespace korvel::watch
