// The plugin base class and the settings-panel interface that a module's plugin class derives from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pluginsdk/cvar_manager_wrapper.h"
#include "pluginsdk/game_wrapper.h"
#include "pluginsdk/sdk_export.h"

namespace BakkesMod::Plugin {

// Destroyed only through the shared pointer that created the plugin: the destructor is not virtual.
class PLUGIN_BASE_API BakkesModPlugin {
public:
    BakkesModPlugin();
    BakkesModPlugin(const BakkesModPlugin& other);
    BakkesModPlugin(BakkesModPlugin&& other) noexcept;
    BakkesModPlugin& operator=(const BakkesModPlugin& other);
    BakkesModPlugin& operator=(BakkesModPlugin&& other) noexcept;
    ~BakkesModPlugin();

    virtual void onLoad();
    virtual void onUnload();

    std::shared_ptr<CVarManagerWrapper> variableManager;
    std::shared_ptr<GameWrapper> gameHost;
};

class PLUGIN_INTERFACE_API PluginSettingsWindow {
public:
    virtual ~PluginSettingsWindow() = default;
    virtual void drawSettings() = 0;
    virtual std::string panelName() = 0;
    virtual void adoptGuiContext(std::uintptr_t context) = 0;
};

}  // namespace BakkesMod::Plugin
