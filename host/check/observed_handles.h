// Host handles for a plugin instance whose releases the checker can see, in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/host_state.h"
#include "host/core/module_game.h"
#include "pluginsdk/bakkesmod_plugin.h"

namespace korvel::check {

class ObservedHandles {
public:
    ObservedHandles() : game_(std::make_unique<core::ModuleGame>(host_)) {}

    // Sets variableManager and gameHost; their releases are written to releases().
    void give(BakkesMod::Plugin::BakkesModPlugin& plugin);
    const std::vector<std::string>& releases() const { return *releases_; }
    core::HostState& host() { return host_; }
    core::ModuleGame& game() { return *game_; }

private:
    core::HostState host_;
    std::unique_ptr<core::ModuleGame> game_;
    // Shared with the deleters, which may run after this object (in the module's unload).
    std::shared_ptr<std::vector<std::string>> releases_ = std::make_shared<std::vector<std::string>>();
};

// "gameHost, variableManager" or "none".
std::string listReleases(const std::vector<std::string>& releases);

}  // namespace korvel::check
