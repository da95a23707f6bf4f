// The host's control window in the interactive view: events, the online switch and the player table.
#pragma once

#include <string>
#include <vector>

#include "host/core/match.h"

namespace korvel::host {

class HostState;
class PluginSession;

// Players for a quick start: n a side with made-up names and a few statistics.
std::vector<Player> presetTeams(int playersPerSide);

class HostControls {
public:
    HostControls(HostState& host, PluginSession& session);

    // Draws the window into the current ImGui frame; applies what the user did at once.
    void draw();

private:
    void drawEvents();
    void drawPlayers();

    HostState* host_;
    PluginSession* session_;
    std::string lastEvent_;
};

}  // namespace korvel::host
