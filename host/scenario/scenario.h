// A scenario file as the host understands it: the starting state and the steps to run, already validated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "host/core/match.h"
#include "pluginsdk/vector2.h"

namespace korvel::scenario {

// A setting value as text, the way a config file or the console hands it to the store.
struct SettingValue {
    std::string name;
    std::string text;
};

// Fires a game function.
struct EventAction {
    std::string event;  // as written in the file: an alias or a "Function ..." path
    std::string path;   // the function path fired
};

// Changes some counts of one player; counts left out keep their values.
struct StatsAction {
    std::size_t playerIndex = 0;  // resolved from a name or an index when the file was read
    std::optional<int> goals;
    std::optional<int> assists;
    std::optional<int> saves;
    std::optional<int> shots;
};

// Writes setting values through the store, as the host console would.
struct SetAction {
    std::vector<SettingValue> values;  // in file order
};

struct OnlineAction {
    bool online = false;
};

// Replaces the whole player array.
struct PlayersAction {
    std::vector<core::Player> players;
};

// Changes the player array in place, edit by edit in order: a saved match's steps, so that a long
// match holds what changed rather than a whole array per change.
struct PlayerEdit {
    enum class Kind : std::uint8_t { Replace, Insert, Erase };
    Kind kind = Kind::Replace;
    std::size_t position = 0;  // in the array as the edits before this one left it
    core::Player player;       // unused for Erase
};

struct PlayerEditsAction {
    std::vector<PlayerEdit> edits;
};

// Applies the edits to `players`; an edit whose position the array does not have is passed over.
void applyPlayerEdits(std::vector<core::Player>& players, const PlayerEditsAction& action);

// Runs frames into a scratch canvas.
struct FramesAction {
    int count = 0;
};

// Scripted input on the plugin's settings panel; run by a PanelDriver.
struct PanelAction {
    std::vector<std::string> clicks;                 // widget labels, clicked in order
    std::vector<std::pair<std::string, int>> drags;  // slider label and the value dragged to, in file order
    std::optional<std::string> hover;                // widget label the pointer rests on afterwards
};

// Stops the plugin session: onUnload, release, unload.
struct UnloadAction {};

using StepAction = std::variant<EventAction, StatsAction, SetAction, OnlineAction, PlayersAction, PlayerEditsAction,
                                FramesAction, PanelAction, UnloadAction>;

struct Step {
    std::size_t index = 0;                // position in the file's "steps" array, from 0
    std::optional<StepAction> action;     // absent for a step that only takes a snapshot
    std::optional<std::string> snapshot;  // taken after the action; a plain file name without extension
};

struct Scenario {
    std::string source;                  // the file as named to the user, for messages
    Vector2 canvas{1920, 1080};          // canvas size in pixels
    std::vector<SettingValue> settings;  // held by the host before the module loads
    bool online = true;                  // whether an online game is under way at the start
    std::vector<core::Player> players;   // the player array at the start
    std::vector<Step> steps;

    bool hasPanelSteps() const;
    // The frames a run draws: those of frames steps and one per overlay snapshot.
    std::int64_t frameCount() const;
};

// "steps[3]": how messages name a step.
std::string stepLabel(std::size_t index);

}  // namespace korvel::scenario
