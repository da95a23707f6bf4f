// Everything one host holds: setting variables, the game, and the call trace.
#pragma once

#include "host/core/call_trace.h"
#include "host/core/match.h"
#include "host/core/setting_store.h"

namespace korvel::core {

class HostState {
public:
    SettingStore& settings() { return settings_; }
    const SettingStore& settings() const { return settings_; }
    Match& match() { return match_; }
    const Match& match() const { return match_; }
    CallTrace& trace() { return trace_; }
    const CallTrace& trace() const { return trace_; }

private:
    SettingStore settings_;
    Match match_;
    CallTrace trace_;
};

}  // namespace korvel::core
