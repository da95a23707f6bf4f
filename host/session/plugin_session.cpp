// Module lifecycle.
#include "host/session/plugin_session.h"

#include <cxxabi.h>

#include <exception>
#include <optional>
#include <typeinfo>

#include "host/base/terminal_text.h"
#include "host/core/host_state.h"
#include "pluginsdk/cvar_manager_wrapper.h"
#include "pluginsdk/game_wrapper.h"

namespace korvel::session {

BakkesMod::Plugin::PluginSettingsWindow* findSettingsWindow(BakkesMod::Plugin::BakkesModPlugin* plugin) {
    if (plugin == nullptr) return nullptr;
    // The base's type information lives only in modules, so a plain dynamic_cast cannot be linked
    // here. The object names its own complete type; search that type's bases for the panel, as
    // exception matching does (a dynamic cast whose source is the complete object finds nothing).
    void* found = dynamic_cast<void*>(plugin);
    const auto* panelType =
        dynamic_cast<const abi::__class_type_info*>(&typeid(BakkesMod::Plugin::PluginSettingsWindow));
    if (panelType == nullptr || !typeid(*plugin).__do_upcast(panelType, &found)) return nullptr;
    return static_cast<BakkesMod::Plugin::PluginSettingsWindow*>(found);
}

PluginSession::PluginSession(core::HostState& host, std::shared_ptr<core::LoadedModule> module)
    : module_(std::move(module)), game_(std::make_unique<core::ModuleGame>(host)), info_(module_->info()) {}

Result<std::unique_ptr<PluginSession>> PluginSession::start(core::HostState& host,
                                                            const std::filesystem::path& modulePath) {
    auto loaded = core::loadModule(modulePath);
    if (!loaded) return Error{loaded.error()};
    return start(host, std::shared_ptr<core::LoadedModule>(std::move(loaded.value())));
}

Result<std::unique_ptr<PluginSession>> PluginSession::start(core::HostState& host,
                                                            std::shared_ptr<core::LoadedModule> module) {
    const std::string shown = base::terminalText(module->path().string(), false);
    std::unique_ptr<PluginSession> session(new PluginSession(host, std::move(module)));

    auto* owner = session->module_->descriptor().createEntry();
    if (owner == nullptr || *owner == nullptr) {
        return Error{"module " + shown + ": getPlugin gave no plugin"};
    }
    session->plugin_ = *owner;
    session->plugin_->variableManager = std::make_shared<CVarManagerWrapper>(host);
    session->plugin_->gameHost = std::make_shared<GameWrapper>(*session->game_);
    try {
        session->plugin_->onLoad();
        session->loaded_ = true;
    } catch (const std::exception& error) {
        session->stop();
        return Error{"module " + shown + ": onLoad threw: " + base::terminalText(error.what(), false)};
    } catch (...) {
        session->stop();
        return Error{"module " + shown + ": onLoad threw a non-standard exception"};
    }
    return session;
}

PluginSession::~PluginSession() { stop(); }

BakkesMod::Plugin::PluginSettingsWindow* PluginSession::settingsWindow() { return findSettingsWindow(plugin_.get()); }

int PluginSession::fireEvent(std::string_view path) { return game_->fire(path); }

void PluginSession::drawFrame(sdk::Canvas& canvas) { game_->drawFrame(CanvasWrapper(&game_->host(), &canvas)); }

Result<std::monostate> PluginSession::stop() {
    if (plugin_ == nullptr) return std::monostate{};
    // Whatever the module throws on the way out, its code must be gone before it is unmapped; what it
    // threw is reported once the teardown is done.
    std::optional<std::string> thrown;
    if (loaded_) {
        loaded_ = false;
        try {
            plugin_->onUnload();
        } catch (const std::exception& error) {
            thrown = std::string("onUnload threw: ") + base::terminalText(error.what(), false);
        } catch (...) {
            thrown = "onUnload threw a non-standard exception";
        }
    }
    const std::string shown = base::terminalText(module_->path().string(), false);
    module_->descriptor().releaseEntry();
    plugin_.reset();
    game_->close();
    module_.reset();
    if (thrown) return Error{"module " + shown + ": " + *thrown};
    return std::monostate{};
}

}  // namespace korvel::session
