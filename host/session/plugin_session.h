// Drives one module through its lifecycle: load, create, hand over handles, onLoad … onUnload, release.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <variant>

#include "host/base/result.h"
#include "host/core/module_game.h"
#include "host/core/module_loader.h"
#include "pluginsdk/bakkesmod_plugin.h"

namespace korvel::sdk {
class Canvas;
}  // namespace korvel::sdk
namespace korvel::core {
class HostState;
}  // namespace korvel::core

namespace korvel::session {

// The settings-panel side of a plugin object, or null when its class has none.
BakkesMod::Plugin::PluginSettingsWindow* findSettingsWindow(BakkesMod::Plugin::BakkesModPlugin* plugin);

class PluginSession {
public:
    // Loads the module, creates the plugin, sets its handles and calls onLoad.
    static Result<std::unique_ptr<PluginSession>> start(core::HostState& host, const std::filesystem::path& modulePath);
    // The same over a module already loaded: it stays loaded while anyone holds it, so sessions one
    // after another can share one load (each creates and releases its own plugin instance).
    static Result<std::unique_ptr<PluginSession>> start(core::HostState& host,
                                                        std::shared_ptr<core::LoadedModule> module);

    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;
    ~PluginSession();  // stops if still running

    const core::ModuleInfo& info() const { return info_; }
    core::ModuleGame& game() { return *game_; }
    bool running() const { return plugin_ != nullptr; }
    BakkesMod::Plugin::BakkesModPlugin* plugin() { return plugin_.get(); }
    // The plugin's settings panel, when its class offers one.
    BakkesMod::Plugin::PluginSettingsWindow* settingsWindow();

    // Runs the hooks of the path; returns how many ran.
    int fireEvent(std::string_view path);
    // One frame: every registered drawable, in order, onto the canvas.
    void drawFrame(sdk::Canvas& canvas);

    // onUnload, deleteMe, drop the host's share, destroy the module's callables, unload (unless another
    // holder keeps the module). The teardown always finishes; an exception out of onUnload is then the
    // error ("module PATH: onUnload threw: ...").
    // Stopping a stopped session does nothing.
    Result<std::monostate> stop();

private:
    PluginSession(core::HostState& host, std::shared_ptr<core::LoadedModule> module);

    std::shared_ptr<core::LoadedModule> module_;
    std::unique_ptr<core::ModuleGame> game_;
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> plugin_;
    core::ModuleInfo info_;
    bool loaded_ = false;  // onLoad returned
};

}  // namespace korvel::session
