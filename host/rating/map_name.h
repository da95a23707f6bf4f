// The name a player knows a map by, from the level name a saved match stores ("Stadium_P").
#pragma once

#include <string>
#include <string_view>

namespace korvel::rating {

// The arena's name as the game's menus show it where known (the level names of the standard
// arenas, compared without case); else the stored name as it stands. Not escaped.
std::string readableMapName(std::string_view levelName);

}  // namespace korvel::rating
