// The host's control window in the interactive view: events, the online switch and the player table.
#pragma once

#include <string>
#include <vector>

#include "host/core/match.h"

namespace korvel::core {
class HostState;
}  // namespace korvel::core
namespace korvel::session {
class PluginSession;
}  // namespace korvel::session

namespace korvel::gui {

// Players for a quick start: n a side with made-up names and a few statistics.
std::vector<core::Player> presetTeams(int playersPerSide);

class HostControls {
public:
    HostControls(core::HostState& host, session::PluginSession& session);

    // The column at the window's left that holds the controls and the settings window; the game
    // screen is fitted into the rest so neither covers it.
    static constexpr int kColumnWidth = 580;

    // Pixels at the window's left the game screen leaves to the controls: none while they are hidden.
    int reservedWidth() const { return hidden_ ? 0 : kColumnWidth; }

    // Draws the window into the current ImGui frame, unless hidden; applies what the user did at once.
    void draw();

    // Hidden, the window draws nothing; its own checkbox hides it, the window's key brings it back.
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

private:
    void drawEvents();
    void drawPlayers();

    core::HostState* host_;
    session::PluginSession* session_;
    std::string lastEvent_;
    bool hidden_ = false;
};

}  // namespace korvel::gui
