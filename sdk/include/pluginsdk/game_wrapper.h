// The game as one module sees it: event hooks, per-frame drawables and the online game.
#pragma once

#include <functional>
#include <string>

#include "pluginsdk/canvas_wrapper.h"
#include "pluginsdk/game_event_wrapper.h"
#include "pluginsdk/sdk_export.h"

class PLUGINSDK_API GameWrapper {
public:
    explicit GameWrapper(korvel::core::ModuleGame& game);
    GameWrapper(const GameWrapper&) = delete;
    GameWrapper& operator=(const GameWrapper&) = delete;

    void HookEvent(std::string eventName, std::function<void(std::string eventName)> callback);
    void UnhookEvent(std::string eventName);
    void RegisterDrawable(std::function<void(CanvasWrapper canvas)> callback);
    void UnregisterDrawables();
    bool IsInOnlineGame();
    ServerWrapper GetOnlineGame();

private:
    korvel::core::ModuleGame* game_;
};
