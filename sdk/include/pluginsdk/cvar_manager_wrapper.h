// The host's setting-variable registry as a module sees it.
#pragma once

#include <string>

#include "pluginsdk/cvar_wrapper.h"
#include "pluginsdk/sdk_export.h"

class PLUGINSDK_API CVarManagerWrapper {
public:
    // Taking the host by reference means a manager starts with a non-null host, which it keeps as
    // a pointer.
    explicit CVarManagerWrapper(korvel::core::HostState& host);

    CVarWrapper registerCvar(std::string name, std::string defaultValue, std::string description, bool searchable,
                             bool hasMin, float min, bool hasMax, float max, bool saveToConfig);
    // Returns a handle by value that tests false when no variable of the name exists; the settings
    // panel checks this before reading it.
    CVarWrapper getCvar(std::string name);

private:
    korvel::core::HostState* host_;
};
