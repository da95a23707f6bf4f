// A host with the real module loaded: settings, game, events, frames and the call trace at hand.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/canvas/recording_canvas.h"
#include "host/core/host_state.h"
#include "host/session/plugin_session.h"

namespace korvel::test {

class PluginHarness {
public:
    // Loads the module; `presets` are setting values the host holds before loading (name, text).
    explicit PluginHarness(std::vector<std::pair<std::string, std::string>> presets = {}, bool trace = true);

    core::HostState& host() { return host_; }
    session::PluginSession& session() { return *session_; }
    core::CallTrace& trace() { return host_.trace(); }

    // Fires an event by alias ("match-ended") or full path.
    void fire(std::string_view aliasOrPath);
    // Runs one frame into a fresh recording canvas of the given size and returns its calls.
    std::vector<canvas::DrawCall> frame(Vector2 canvasSize = {1920, 1080});
    std::size_t drawables() const { return session_->game().drawableCount(); }

    void setOnline(bool online) { host_.match().setOnline(online); }
    void setPlayers(std::vector<core::Player> players) { host_.match().setPlayers(std::move(players)); }
    void setSetting(std::string_view name, std::string_view text);

private:
    core::HostState host_;
    std::unique_ptr<session::PluginSession> session_;
};

}  // namespace korvel::test
