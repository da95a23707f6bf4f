// GameWrapper, the online game, its player array and players, over the host's state.
#include "host/core/module_game.h"
#include "host/sdk/trace_call.h"
#include "pluginsdk/game_wrapper.h"

using korvel::sdk::traceCall;

// Every wrapper here traces through the host that owns this game.
GameWrapper::GameWrapper(korvel::core::ModuleGame& game) : game_(&game) {}

void GameWrapper::HookEvent(std::string eventName, std::function<void(std::string eventName)> callback) {
    // The name is traced before it is moved into the hook.
    traceCall(&game_->host(), "HookEvent", eventName);
    game_->hook(std::move(eventName), std::move(callback));
}

void GameWrapper::UnhookEvent(std::string eventName) {
    traceCall(&game_->host(), "UnhookEvent", eventName);
    game_->unhook(eventName);
}

void GameWrapper::RegisterDrawable(std::function<void(CanvasWrapper canvas)> callback) {
    traceCall(&game_->host(), "RegisterDrawable");
    // The callback is passed on as given; the host decides when it runs with a CanvasWrapper.
    game_->registerDrawable(std::move(callback));
}

void GameWrapper::UnregisterDrawables() {
    traceCall(&game_->host(), "UnregisterDrawables");
    game_->unregisterDrawables();
}

bool GameWrapper::IsInOnlineGame() {
    traceCall(&game_->host(), "IsInOnlineGame");
    // Whether a game is online comes from the host's match state, not from the module game.
    return game_->host().match().online();
}

ServerWrapper GameWrapper::GetOnlineGame() {
    traceCall(&game_->host(), "GetOnlineGame");
    // The returned object holds only the host pointer; the player array is read later, when
    // GetPRIs is called.
    return ServerWrapper(&game_->host());
}

GameEventWrapper::GameEventWrapper(korvel::core::HostState* host) : host_(host) {}

// This destructor traces "release ServerWrapper" on each destruction.
GameEventWrapper::~GameEventWrapper() { traceCall(host_, "release ServerWrapper"); }

ArrayWrapper<PriWrapper> GameEventWrapper::GetPRIs() {
    traceCall(host_, "GetPRIs");
    // The array wrapper holds a shared owner of the match's player array. The PriWrappers from Get
    // point into that array, so they rely on it staying alive.
    return ArrayWrapper<PriWrapper>(host_, host_->match().share());
}

ArrayWrapper<PriWrapper>::ArrayWrapper(korvel::core::HostState* host,
                                       std::shared_ptr<const korvel::core::PlayerArray> players)
    : host_(host), players_(std::move(players)) {}

ArrayWrapper<PriWrapper>::~ArrayWrapper() { traceCall(host_, "release ArrayWrapper"); }

int ArrayWrapper<PriWrapper>::Count() {
    traceCall(host_, "Count");
    // The size is narrowed to int for the SDK's signature.
    return static_cast<int>(players_->players.size());
}

PriWrapper ArrayWrapper<PriWrapper>::Get(int index) {
    traceCall(host_, "Get", index);
    const auto& players = players_->players;
    // Get(-1) or Get(Count()) gives a wrapper with no player rather than failing. It reports team
    // 255, zero counts and an empty name.
    const bool inRange = index >= 0 && static_cast<std::size_t>(index) < players.size();
    return PriWrapper(host_, inRange ? &players[static_cast<std::size_t>(index)] : nullptr);
}

PlayerReplicationInfoWrapper::PlayerReplicationInfoWrapper(korvel::core::HostState* host,
                                                           const korvel::core::Player* player)
    : host_(host), player_(player) {}

unsigned char PlayerReplicationInfoWrapper::GetTeamNum() {
    traceCall(host_, "GetTeamNum");
    // 255 stands for a missing player.
    return player_ != nullptr ? player_->team : 255;
}

UnrealStringWrapper PlayerReplicationInfoWrapper::GetPlayerName() {
    traceCall(host_, "GetPlayerName");
    // The string wrapper points at the player's name held in the shared array; it copies nothing
    // until ToString.
    return UnrealStringWrapper(host_, player_ != nullptr ? &player_->name : nullptr);
}

int PriWrapper::GetMatchGoals() {
    traceCall(host_, "GetMatchGoals");
    return player_ != nullptr ? player_->goals : 0;
}

int PriWrapper::GetMatchAssists() {
    traceCall(host_, "GetMatchAssists");
    return player_ != nullptr ? player_->assists : 0;
}

int PriWrapper::GetMatchSaves() {
    traceCall(host_, "GetMatchSaves");
    return player_ != nullptr ? player_->saves : 0;
}

int PriWrapper::GetMatchShots() {
    traceCall(host_, "GetMatchShots");
    return player_ != nullptr ? player_->shots : 0;
}

UnrealStringWrapper::UnrealStringWrapper(korvel::core::HostState* host, const std::string* text)
    : host_(host), text_(text) {}

UnrealStringWrapper::~UnrealStringWrapper() { traceCall(host_, "release UnrealStringWrapper"); }

std::string UnrealStringWrapper::ToString() {
    traceCall(host_, "ToString");
    // A wrapper with no text yields an empty string.
    return text_ != nullptr ? *text_ : std::string();
}
