// The game under way; ServerWrapper is the online kind.
#pragma once

#include "pluginsdk/array_wrapper.h"
#include "pluginsdk/pri_wrapper.h"
#include "pluginsdk/sdk_export.h"

class PLUGINSDK_API GameEventWrapper {
public:
    explicit GameEventWrapper(korvel::core::HostState* host);
    GameEventWrapper(const GameEventWrapper& other) = default;
    GameEventWrapper& operator=(const GameEventWrapper& other) = default;
    ~GameEventWrapper();

    // The array holds its player data through a shared pointer, so it remains usable after this
    // game object is gone.
    ArrayWrapper<PriWrapper> GetPRIs();

protected:
    korvel::core::HostState* host_;
};

// Adds no members and inherits the constructors, so an online game is used through the same calls
// and the same host pointer.
class PLUGINSDK_API ServerWrapper : public GameEventWrapper {
public:
    using GameEventWrapper::GameEventWrapper;
};
