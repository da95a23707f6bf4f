// The game events the plugin hooks, in hook order, each with the handler it runs.
#pragma once

#include <array>
#include <string>

#include "plugin/korvel_rating_plugin.h"

// Pairs a game function path with the member that runs when that function fires. The handler takes
// the event name by value, the form every handler in the plugin shares.
struct EventHook {
    const char* path;
    void (KorvelRatingPlugin::*handler)(std::string);
};

// onLoad hooks these in array order, and onUnload unhooks the same paths. Match end reuses the
// scoreboard-open handler, and three separate paths all lead to onGameLeave.
inline constexpr std::array<EventHook, 7> kEventHooks{{
    {"Function TAGame.GFxData_GameEvent_TA.OnOpenScoreboard", &KorvelRatingPlugin::onScoreboardOpen},
    {"Function TAGame.GFxData_GameEvent_TA.OnCloseScoreboard", &KorvelRatingPlugin::onScoreboardClose},
    {"Function ProjectX.GRI_X.EventGameStarted", &KorvelRatingPlugin::onGameStart},
    {"Function TAGame.GameEvent_Soccar_TA.EventMatchEnded", &KorvelRatingPlugin::onScoreboardOpen},
    {"Function ProjectX.GFxShell_X.ExitToMainMenu", &KorvelRatingPlugin::onGameLeave},
    {"Function TAGame.GFxData_Training_TA.PlayFreeplayMap", &KorvelRatingPlugin::onGameLeave},
    {"Function TAGame.LoadingScreen_TA.GetProtipInputType", &KorvelRatingPlugin::onGameLeave},
}};
