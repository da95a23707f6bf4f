// `korvel-host live`: a window with the game screen and overlay, the host's controls and the settings panel.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/base/result.h"
#include "host/core/host_state.h"
#include "host/feed_run/feed_source.h"
#include "host/gui/live_script.h"
#include "host/replay/match_timeline.h"
#include "pluginsdk/vector2.h"

namespace korvel::gui {

struct LiveOptions {
    std::filesystem::path modulePath;
    int width = 1860;  // pixels, the window's first size: a 1280x720 game beside the host controls
    int height = 720;
    // The screen the plugin draws for, shown scaled to fit the window; none: the window's own pixels.
    std::optional<Vector2> canvas = Vector2{1920, 1080};
    // A saved match to play at its own speed: the online game holds its players frame by frame.
    std::optional<replay::MatchTimeline> replay;
    // The game's live feed: the online game follows its match; Tab held opens the scoreboard.
    std::shared_ptr<feed_run::FeedSource> feed;
    std::vector<LiveStep> script;  // when given, run it instead of waiting for a person, then close
    // Runs once the window has closed and the module has been stopped (not when the window never
    // opened): the live command saves the settings there.
    std::function<Result<std::monostate>()> afterClose;
};

// Runs the module over HOST (its settings as the caller read them) until the window is closed or
// the script ends; the error says why the window could not run.
Result<std::monostate> runLiveWindow(const LiveOptions& options, core::HostState& host);

}  // namespace korvel::gui
