// Handle to one setting variable held by the host; empty when no variable of the name exists.
#pragma once

#include "pluginsdk/sdk_export.h"

class PLUGINSDK_API CVarWrapper {
public:
    CVarWrapper(korvel::core::HostState* host, korvel::core::Setting* setting);
    CVarWrapper(const CVarWrapper& other) = default;
    CVarWrapper& operator=(const CVarWrapper& other) = default;
    ~CVarWrapper();

    explicit operator bool() const;
    bool getBoolValue();
    int getIntValue();
    float getFloatValue();
    void setValue(int value);

private:
    korvel::core::HostState* host_;
    korvel::core::Setting* setting_;  // null: no such variable
};
