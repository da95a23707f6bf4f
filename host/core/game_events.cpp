// Event alias lookup.
#include "host/core/game_events.h"

namespace korvel::core {

// A text starting with "Function " is returned even when no entry lists it; an alias must match
// exactly, case included.
std::optional<std::string_view> resolveGameEvent(std::string_view aliasOrPath) {
    if (aliasOrPath.starts_with("Function ")) return aliasOrPath;
    for (const auto& event : kGameEvents) {
        if (event.alias == aliasOrPath) return event.path;
    }
    return std::nullopt;
}

}  // namespace korvel::core
