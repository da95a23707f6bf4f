// What the event tests share: the seven events, the switch settings and the trace counts.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/canvas/recording_canvas.h"
#include "tests/support/plugin_harness.h"

namespace korvel::test {

enum class Handler { ScoreboardOpen, ScoreboardClose, GameStart, GameLeave };

struct HookedEvent {
    const char* alias;
    const char* path;
    Handler handler;
};

// The hook table, in hook order.
inline constexpr HookedEvent kHookedEvents[] = {
    {"scoreboard-opened", "Function TAGame.GFxData_GameEvent_TA.OnOpenScoreboard", Handler::ScoreboardOpen},
    {"scoreboard-closed", "Function TAGame.GFxData_GameEvent_TA.OnCloseScoreboard", Handler::ScoreboardClose},
    {"game-started", "Function ProjectX.GRI_X.EventGameStarted", Handler::GameStart},
    {"match-ended", "Function TAGame.GameEvent_Soccar_TA.EventMatchEnded", Handler::ScoreboardOpen},
    {"exit-to-main-menu", "Function ProjectX.GFxShell_X.ExitToMainMenu", Handler::GameLeave},
    {"freeplay-map", "Function TAGame.GFxData_Training_TA.PlayFreeplayMap", Handler::GameLeave},
    {"loading-screen", "Function TAGame.LoadingScreen_TA.GetProtipInputType", Handler::GameLeave},
};

// The switch settings: E false (with either A, which must not matter), E true with A false or true.
enum class Switches { Disabled, DisabledAlwaysOn, Scoreboard, AlwaysOn };

inline constexpr Switches kAllSwitches[] = {Switches::Disabled, Switches::DisabledAlwaysOn, Switches::Scoreboard,
                                            Switches::AlwaysOn};

inline const char* switchesName(Switches switches) {
    switch (switches) {
        case Switches::Disabled: return "E false, A false";
        case Switches::DisabledAlwaysOn: return "E false, A true";
        case Switches::Scoreboard: return "E true, A false";
        case Switches::AlwaysOn: return "E true, A true";
    }
    return "?";
}

inline bool enabledIn(Switches switches) { return switches == Switches::Scoreboard || switches == Switches::AlwaysOn; }
inline bool alwaysOnIn(Switches switches) {
    return switches == Switches::DisabledAlwaysOn || switches == Switches::AlwaysOn;
}

inline Switches switchesOf(bool enabled, bool alwaysOn) {
    if (!enabled) return alwaysOn ? Switches::DisabledAlwaysOn : Switches::Disabled;
    return alwaysOn ? Switches::AlwaysOn : Switches::Scoreboard;
}

// What a handler does to the render registrations: none, one RegisterDrawable, one UnregisterDrawables.
enum class Effect { None, Add, Clear };

// The overlay's visibility rules, by the switches as the handler reads them; the event tests' one copy.
struct VisibilityRule {
    Handler handler;
    Effect disabled;    // E false, whatever A holds
    Effect scoreboard;  // E true, A false
    Effect alwaysOn;    // E true, A true
};

inline constexpr VisibilityRule kVisibilityRules[] = {
    {Handler::ScoreboardOpen, Effect::None, Effect::Add, Effect::None},
    {Handler::ScoreboardClose, Effect::None, Effect::Clear, Effect::None},
    {Handler::GameStart, Effect::None, Effect::Clear, Effect::Add},
    {Handler::GameLeave, Effect::None, Effect::Clear, Effect::Clear},
};

inline Effect effectOf(Handler handler, Switches switches) {
    for (const VisibilityRule& rule : kVisibilityRules) {
        if (rule.handler != handler) continue;
        if (!enabledIn(switches)) return rule.disabled;
        return alwaysOnIn(switches) ? rule.alwaysOn : rule.scoreboard;
    }
    return Effect::None;
}

inline void setSwitches(PluginHarness& harness, bool enabled, bool alwaysOn) {
    harness.setSetting("kr_enableBool", enabled ? "1" : "0");
    harness.setSetting("kr_alwaysOn", alwaysOn ? "1" : "0");
}

inline void setSwitches(PluginHarness& harness, Switches switches) {
    setSwitches(harness, enabledIn(switches), alwaysOnIn(switches));
}

inline long countEntries(PluginHarness& harness, std::string_view entry) {
    const auto& entries = harness.trace().entries();
    return std::count(entries.begin(), entries.end(), entry);
}

// Overlays drawn in one online frame: one title per registration of render.
inline long titlesDrawn(PluginHarness& harness) {
    harness.setOnline(true);
    const auto calls = harness.frame();
    return std::count_if(calls.begin(), calls.end(), [](const canvas::DrawCall& call) {
        return call.kind == canvas::DrawCall::Kind::Text && call.text == "Korvel Rating";
    });
}

}  // namespace korvel::test
