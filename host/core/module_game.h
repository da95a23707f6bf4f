// One module's view of the game: its event hooks and its per-frame drawables.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pluginsdk/canvas_wrapper.h"

namespace korvel::core {

class HostState;

class ModuleGame {
public:
    using EventCallback = std::function<void(std::string)>;
    using DrawCallback = std::function<void(CanvasWrapper)>;

    explicit ModuleGame(HostState& host);
    ModuleGame(const ModuleGame&) = delete;
    ModuleGame& operator=(const ModuleGame&) = delete;

    HostState& host() { return *host_; }

    void hook(std::string path, EventCallback callback);
    void unhook(std::string_view path);
    // Runs every hook of the path, in hook order; returns how many ran.
    int fire(std::string_view path);

    void registerDrawable(DrawCallback callback);
    void unregisterDrawables();
    // Calls each drawable once, in registration order, with a copy of the frame's canvas handle.
    void drawFrame(const CanvasWrapper& canvas);

    std::size_t hookCount() const { return hooks_.size(); }
    std::vector<std::string> hookedPaths() const;
    // Whether the hooked paths are exactly these, in order; copies nothing.
    bool hooksAre(const std::vector<std::string>& paths) const;
    std::size_t drawableCount() const { return drawables_.size(); }

    // Destroys every callable the module handed over; done before the module is unloaded.
    void clear();
    // clear(), and from then on refuses new hooks and drawables: one made while the module is
    // being unloaded would outlive the code it points into.
    void close();
    // Hooks and drawables refused after close(), as a checker would report them.
    std::size_t refusedAfterClose() const { return refused_; }

private:
    struct Hook {
        std::string path;
        EventCallback callback;
        bool live = true;
    };

    // Callables removed while one of them runs are kept until the outermost call returns.
    void retireLater();

    HostState* host_;
    std::vector<std::unique_ptr<Hook>> hooks_;
    std::vector<std::unique_ptr<DrawCallback>> drawables_;
    std::vector<std::unique_ptr<Hook>> retiredHooks_;
    std::vector<std::unique_ptr<DrawCallback>> retiredDrawables_;
    int activeCalls_ = 0;
    bool closed_ = false;
    std::size_t refused_ = 0;
};

}  // namespace korvel::core
