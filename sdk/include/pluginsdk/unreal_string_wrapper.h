// A game string; the text is read with ToString.
#pragma once

#include <string>

#include "pluginsdk/sdk_export.h"

class PLUGINSDK_API UnrealStringWrapper {
public:
    UnrealStringWrapper(korvel::core::HostState* host, const std::string* text);
    UnrealStringWrapper(const UnrealStringWrapper& other) = default;
    UnrealStringWrapper& operator=(const UnrealStringWrapper& other) = default;
    ~UnrealStringWrapper();

    std::string ToString();

private:
    korvel::core::HostState* host_;
    const std::string* text_;  // owned by the player array that produced it
};
