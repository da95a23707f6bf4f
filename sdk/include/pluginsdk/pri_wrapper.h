// One player of the game: replication info with team and name, and the match statistics.
#pragma once

#include "pluginsdk/sdk_export.h"
#include "pluginsdk/unreal_string_wrapper.h"

class PLUGINSDK_API PlayerReplicationInfoWrapper {
public:
    PlayerReplicationInfoWrapper(korvel::core::HostState* host, const korvel::core::Player* player);

    unsigned char GetTeamNum();
    UnrealStringWrapper GetPlayerName();

protected:
    korvel::core::HostState* host_;
    const korvel::core::Player* player_;  // owned by the player array that produced it
};

class PLUGINSDK_API PriWrapper : public PlayerReplicationInfoWrapper {
public:
    using PlayerReplicationInfoWrapper::PlayerReplicationInfoWrapper;

    int GetMatchGoals();
    int GetMatchAssists();
    int GetMatchSaves();
    int GetMatchShots();
};
