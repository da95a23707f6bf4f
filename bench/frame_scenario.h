// One host with the real module drawing every frame, and a floor that makes the same SDK calls.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/canvas/null_canvas.h"
#include "host/core/host_state.h"
#include "host/core/match.h"
#include "host/core/module_game.h"
#include "host/session/plugin_session.h"
#include "pluginsdk/cvar_manager_wrapper.h"
#include "pluginsdk/game_wrapper.h"

namespace korvel::bench {

// Players of teams 0 and 1 in turn, with names of mixed lengths (some cut, some past the
// small-string buffer) and nonzero statistics, the same for every run.
std::vector<core::Player> makePlayers(int count);

// The texts the overlay draws as rows for these players, made once, outside any frame.
std::vector<std::string> makeRowTexts(const std::vector<core::Player>& players);

// The SDK calls one overlay frame makes (game, player array, five settings, canvas, one name and
// four statistics per rated player, one row each), without rating or formatting. Row i draws a
// copy of rowTexts[i], so the text DrawString takes by value costs what the overlay's does.
void baselineFrame(GameWrapper& game, CVarManagerWrapper& variables, CanvasWrapper canvas,
                   const std::vector<std::string>& rowTexts);

// The module loaded with its defaults and `render` registered by a scoreboard event; an online
// game with `playerCount` players; the call trace off; a null canvas of 1920 x 1080.
class FrameScenario {
public:
    explicit FrameScenario(int playerCount, bool online = true,
                           const std::filesystem::path& modulePath = core::defaultModulePath());

    // One frame of the module's drawables.
    void pluginFrame() { session_->drawFrame(canvas_); }
    // One frame of the floor, dispatched the same way as the module's drawable.
    void baselineFrame() { baselineGame_.drawFrame(CanvasWrapper(&host_, &canvas_)); }

    // Replaces the player array (and the floor's row texts with it).
    void setPlayers(std::vector<core::Player> players);

    core::HostState& host() { return host_; }
    session::PluginSession& session() { return *session_; }
    canvas::NullCanvas& canvas() { return canvas_; }

private:
    core::HostState host_;
    std::unique_ptr<session::PluginSession> session_;
    core::ModuleGame baselineGame_{host_};
    GameWrapper baselineGameWrapper_{baselineGame_};
    CVarManagerWrapper baselineVariables_{host_};
    std::vector<std::string> rowTexts_;
    canvas::NullCanvas canvas_{Vector2{1920, 1080}};
};

}  // namespace korvel::bench
