// The game's two playing teams: 0 (blue) and 1 (orange); any other number is a spectator or no team.
#pragma once

#include <concepts>

namespace korvel::base {

template <std::integral Team>
constexpr bool onPlayingTeam(Team team) {
    return team == Team{0} || team == Team{1};
}

}  // namespace korvel::base
