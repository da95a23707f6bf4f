// onLoad registers the settings and hooks the game events; onUnload removes the hooks.
#include <functional>
#include <string>

#include "plugin/event_table.h"
#include "plugin/korvel_rating_plugin.h"
#include "plugin/setting_table.h"

// Every setting is registered before any event is hooked.
void KorvelRatingPlugin::onLoad() {
    for (const auto& variable : kSettingVariables) {
        variableManager->registerCvar(variable.name, variable.defaultText, variable.description, true, false, 0.0F,
                                      false, 0.0F, true);
    }
    // Each hook calls its handler on this instance, so onUnload must remove it first.
    for (const auto& hook : kEventHooks) {
        gameHost->HookEvent(hook.path, std::bind(hook.handler, this, std::placeholders::_1));
    }
}

void KorvelRatingPlugin::onUnload() {
    // The same table supplies the paths, so no hook is left behind.
    for (const auto& hook : kEventHooks) gameHost->UnhookEvent(hook.path);
}
