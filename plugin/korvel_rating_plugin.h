// The plugin class: lifetime hooks, event handlers, the overlay and the settings panel.
#pragma once

#include <cstdint>
#include <string>

#include "pluginsdk/bakkesmod_plugin.h"
#include "pluginsdk/canvas_wrapper.h"

// getPlugin hands the host a shared pointer to this class as if it pointed to the first base,
// which works only because that base sits at offset 0, so the bases keep this order.
class KorvelRatingPlugin : public BakkesMod::Plugin::BakkesModPlugin, public BakkesMod::Plugin::PluginSettingsWindow {
public:
    void onLoad() override;
    void onUnload() override;

    ~KorvelRatingPlugin() override = default;
    void drawSettings() override;
    std::string panelName() override;
    void adoptGuiContext(std::uintptr_t context) override;

    // These take the event name by value so they fit EventHook's member-pointer type.
    void onScoreboardOpen(std::string eventName);
    void onScoreboardClose(std::string eventName);
    void onGameStart(std::string eventName);
    void onGameLeave(std::string eventName);

    // The handlers register this as the drawable.
    void render(CanvasWrapper canvas);
};
