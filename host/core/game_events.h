// The game functions the host can fire, with the short aliases scenario files and tools use.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace korvel::core {

struct GameEvent {
    std::string_view alias;
    std::string_view path;
};

inline constexpr std::array<GameEvent, 7> kGameEvents{{
    {"scoreboard-opened", "Function TAGame.GFxData_GameEvent_TA.OnOpenScoreboard"},
    {"scoreboard-closed", "Function TAGame.GFxData_GameEvent_TA.OnCloseScoreboard"},
    {"game-started", "Function ProjectX.GRI_X.EventGameStarted"},
    {"match-ended", "Function TAGame.GameEvent_Soccar_TA.EventMatchEnded"},
    {"exit-to-main-menu", "Function ProjectX.GFxShell_X.ExitToMainMenu"},
    {"freeplay-map", "Function TAGame.GFxData_Training_TA.PlayFreeplayMap"},
    {"loading-screen", "Function TAGame.LoadingScreen_TA.GetProtipInputType"},
}};

// The path of a known alias, for callers that fire a fixed event: an unknown alias does not compile.
consteval std::string_view gameEventPath(std::string_view alias) {
    for (const GameEvent& event : kGameEvents) {
        if (event.alias == alias) return event.path;
    }
    throw "unknown game event alias";
}

// An alias gives its path; text starting with "Function " is a path as it stands.
std::optional<std::string_view> resolveGameEvent(std::string_view aliasOrPath);

}  // namespace korvel::core
