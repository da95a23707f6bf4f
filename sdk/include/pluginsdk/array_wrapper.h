// A game array; the player array stays usable after the game object that gave it is released.
#pragma once

#include <memory>

#include "pluginsdk/pri_wrapper.h"
#include "pluginsdk/sdk_export.h"

template <typename T>
class ArrayWrapper;

template <>
class PLUGINSDK_API ArrayWrapper<PriWrapper> {
public:
    ArrayWrapper(korvel::core::HostState* host, std::shared_ptr<const korvel::core::PlayerArray> players);
    ArrayWrapper(const ArrayWrapper& other) = default;
    ArrayWrapper& operator=(const ArrayWrapper& other) = default;
    ~ArrayWrapper();

    int Count();
    PriWrapper Get(int index);

private:
    korvel::core::HostState* host_;
    std::shared_ptr<const korvel::core::PlayerArray> players_;
};
