// The four event handlers: show or hide the overlay from the two switches, read afresh each time.
#include <functional>
#include <string>

#include "plugin/korvel_rating_plugin.h"
#include "plugin/setting_table.h"

namespace {

struct Switches {
    bool enabled = false;   // kr_enableBool
    bool alwaysOn = false;  // kr_alwaysOn, read only while enabled
};

// Both handles are released, kr_alwaysOn's first, before the caller touches any drawable.
Switches readSwitches(CVarManagerWrapper& variables) {
    CVarWrapper enable = variables.getCvar(settingName(SettingId::Enable));
    Switches switches;
    switches.enabled = enable.getBoolValue();
    if (!switches.enabled) return switches;
    CVarWrapper alwaysOn = variables.getCvar(settingName(SettingId::AlwaysOn));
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
    // The hide rule reads the switches again, as the scoreboard-closed handler would, rather than
    // reuse the first read: the two rules are separate steps, and the host sees both reads.
    const Switches second = readSwitches(*variableManager);
    if (second.enabled && !second.alwaysOn) gameHost->UnregisterDrawables();
}

void KorvelRatingPlugin::onGameLeave(std::string /*eventName*/) {
    bool enabled = false;
    {
        CVarWrapper enable = variableManager->getCvar(settingName(SettingId::Enable));
        enabled = enable.getBoolValue();
    }
    if (enabled) gameHost->UnregisterDrawables();
}
