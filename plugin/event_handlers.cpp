// The four event handlers: show or hide the overlay from the two switches, read afresh each time.
#include <functional>
#include <string>

#include "plugin/korvel_rating_plugin.h"

namespace {

struct Switches {
    bool enabled = false;   // kr_enableBool
    bool alwaysOn = false;  // kr_alwaysOn, read only while enabled
};

// Both handles are released, kr_alwaysOn's first, before the caller touches any drawable.
Switches readSwitches(CVarManagerWrapper& variables) {
    CVarWrapper enable = variables.getCvar("kr_enableBool");
    Switches switches;
    switches.enabled = enable.getBoolValue();
    if (!switches.enabled) return switches;
    CVarWrapper alwaysOn = variables.getCvar("kr_alwaysOn");
    switches.alwaysOn = alwaysOn.getBoolValue();
    return switches;
}

}  // namespace

void KorvelRatingPlugin::onScoreboardOpen(std::string /*eventName*/) {
    const Switches switches = readSwitches(*variableManager);
    if (switches.enabled && !switches.alwaysOn) {
        gameHost->RegisterDrawable(std::bind(&KorvelRatingPlugin::render, this, std::placeholders::_1));
    }
}

void KorvelRatingPlugin::onScoreboardClose(std::string /*eventName*/) {
    const Switches switches = readSwitches(*variableManager);
    if (switches.enabled && !switches.alwaysOn) gameHost->UnregisterDrawables();
}

void KorvelRatingPlugin::onGameStart(std::string /*eventName*/) {
    const Switches first = readSwitches(*variableManager);
    if (first.enabled && first.alwaysOn) {
        gameHost->RegisterDrawable(std::bind(&KorvelRatingPlugin::render, this, std::placeholders::_1));
        return;
    }
    const Switches second = readSwitches(*variableManager);
    if (second.enabled && !second.alwaysOn) gameHost->UnregisterDrawables();
}

void KorvelRatingPlugin::onGameLeave(std::string /*eventName*/) {
    bool enabled = false;
    {
        CVarWrapper enable = variableManager->getCvar("kr_enableBool");
        enabled = enable.getBoolValue();
    }
    if (enabled) gameHost->UnregisterDrawables();
}
