// Event hooks and drawables of one module.
#include "host/core/module_game.h"

#include <algorithm>

#include "host/core/host_state.h"

namespace korvel::core {

ModuleGame::ModuleGame(HostState& host) : host_(&host) {}

void ModuleGame::hook(std::string path, EventCallback callback) {
    // After close() each hook is only counted and dropped, so nothing registered during unload can
    // outlive the module.
    if (closed_) {
        ++refused_;
        return;
    }
    hooks_.push_back(std::make_unique<Hook>(Hook{std::move(path), std::move(callback)}));
}

void ModuleGame::unhook(std::string_view path) {
    // stable_partition keeps the remaining hooks in their original order, which fire and hooksAre
    // rely on; every hook with this path moves to the tail.
    auto removed =
        std::stable_partition(hooks_.begin(), hooks_.end(), [&](const auto& hook) { return hook->path != path; });
    for (auto it = removed; it != hooks_.end(); ++it) {
        (*it)->live = false;
        if (activeCalls_ > 0) retiredHooks_.push_back(std::move(*it));
    }
    hooks_.erase(removed, hooks_.end());
}

int ModuleGame::fire(std::string_view path) {
    // Matches are collected first so hooks added or removed by a callback leave this pass alone;
    // the raw pointers stay valid because removed hooks are retired rather than destroyed while
    // activeCalls_ is above zero.
    std::vector<Hook*> matched;
    for (const auto& hook : hooks_) {
        if (hook->path == path) matched.push_back(hook.get());
    }
    int ran = 0;
    ++activeCalls_;
    try {
        for (Hook* hook : matched) {
            if (!hook->live) continue;
            hook->callback(std::string(path));
            ++ran;
        }
    } catch (...) {
        // On a throw the call count still drops, so retired callables are freed once the outermost
        // call unwinds.
        retireLater();
        throw;
    }
    retireLater();
    return ran;
}

void ModuleGame::registerDrawable(DrawCallback callback) {
    if (closed_) {
        ++refused_;
        return;
    }
    drawables_.push_back(std::make_unique<DrawCallback>(std::move(callback)));
}

void ModuleGame::unregisterDrawables() {
    // Drawables are kept alive only while a call is running, since one of them may be the caller.
    if (activeCalls_ > 0) {
        for (auto& drawable : drawables_) retiredDrawables_.push_back(std::move(drawable));
    }
    drawables_.clear();
}

void ModuleGame::drawFrame(const CanvasWrapper& canvas) {
    ++activeCalls_;
    try {
        // Drawables registered during the frame wait for the next one.
        const std::size_t count = drawables_.size();
        // The second bound ends the frame early when a drawable empties drawables_ through
        // unregisterDrawables.
        for (std::size_t i = 0; i < count && i < drawables_.size(); ++i) {
            (*drawables_[i])(canvas);
        }
    } catch (...) {
        retireLater();
        throw;
    }
    retireLater();
}

std::vector<std::string> ModuleGame::hookedPaths() const {
    std::vector<std::string> paths;
    for (const auto& hook : hooks_) paths.push_back(hook->path);
    return paths;
}

bool ModuleGame::hooksAre(const std::vector<std::string>& paths) const {
    if (paths.size() != hooks_.size()) return false;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (hooks_[i]->path != paths[i]) return false;
    }
    return true;
}

void ModuleGame::clear() {
    hooks_.clear();
    drawables_.clear();
    // Retired callables go too, so no callable from the module is left.
    retiredHooks_.clear();
    retiredDrawables_.clear();
}

void ModuleGame::close() {
    clear();
    closed_ = true;
}

void ModuleGame::retireLater() {
    // Only the outermost call frees retired callables; a fire or drawFrame nested inside a
    // callback leaves them for its caller.
    if (--activeCalls_ == 0) {
        retiredHooks_.clear();
        retiredDrawables_.clear();
    }
}

}  // namespace korvel::core
