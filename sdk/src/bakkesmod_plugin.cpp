// The plugin base's members, compiled into every module.
#include "pluginsdk/bakkesmod_plugin.h"

#include <utility>

namespace BakkesMod::Plugin {

BakkesModPlugin::BakkesModPlugin() = default;

BakkesModPlugin::BakkesModPlugin(const BakkesModPlugin& other)
    : variableManager(other.variableManager), gameHost(other.gameHost) {}

BakkesModPlugin::BakkesModPlugin(BakkesModPlugin&& other) noexcept
    : variableManager(std::move(other.variableManager)), gameHost(std::move(other.gameHost)) {}

BakkesModPlugin& BakkesModPlugin::operator=(const BakkesModPlugin& other) {
    variableManager = other.variableManager;
    gameHost = other.gameHost;
    return *this;
}

BakkesModPlugin& BakkesModPlugin::operator=(BakkesModPlugin&& other) noexcept {
    variableManager = std::move(other.variableManager);
    gameHost = std::move(other.gameHost);
    return *this;
}

// Members are destroyed in reverse order, which would release variableManager last anyway;
// releasing explicitly keeps the order independent of the field order.
BakkesModPlugin::~BakkesModPlugin() {
    gameHost.reset();
    variableManager.reset();
}

void BakkesModPlugin::onLoad() {}

void BakkesModPlugin::onUnload() {}

}  // namespace BakkesMod::Plugin
