// The online game's array at the match's end goes back in as the rating drew it, so the frame is the one
// the rating drew, on the viewer's canvas and with their settings.
#include "host/watch/saved_overlay.h"

#include "host/base/terminal_text.h"
#include "host/core/config_file.h"
#include "host/core/setting_store.h"

namespace korvel::watch {

Result<std::monostate> SavedOverlay::show(const report::MatchRecord& match, OverlayBoard& board) {
    core::SettingStore saved;
    auto loaded = core::loadConfig(config_, saved);
    if (!loaded) return Error{loaded.error()};
    rating::ViewerSetup viewer;
    viewer.canvas = {canvas_.width, canvas_.height};
    for (const core::Setting* setting : saved.all()) viewer.settings.emplace_back(setting->name, setting->text);
    auto drawn = rater_.drawMatchEnd(match.endArray, viewer);
    if (!drawn) return Error{base::terminalText(match.file, false) + ": " + drawn.error()};
    board.showSaved(*drawn);
    return std::monostate{};
}

}  // namespace korvel::watch
