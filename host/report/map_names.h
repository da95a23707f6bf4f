// The names players know arenas by, in place of the game's internal map codes.
#pragma once

#include <string>
#include <string_view>

namespace korvel::report {

// "DFH Stadium" for "Stadium_P" (in any case); the code itself when it is not a known one.
std::string readableMapName(std::string_view code);

}  // namespace korvel::report
