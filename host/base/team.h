// The game's two playing teams: 0 (blue) and 1 (orange); any other number is a spectator or no team.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <string_view>

namespace korvel::base {

template <std::integral Team>
constexpr bool onPlayingTeam(Team team) {
    return team == Team{0} || team == Team{1};
}

// The team as text shows it: "blue", "orange", else "no team". Numbers stay in JSON and CSV.
template <std::integral Team>
constexpr std::string_view teamName(Team team) {
    return team == Team{0} ? "blue" : team == Team{1} ? "orange" : "no team";
}

// A player's result by the final score (blue, orange): "win", "loss", "draw" (the report's words); ""
// off the playing teams.
std::string_view matchResult(std::int64_t team, const std::array<std::int32_t, 2>& score);

}  // namespace korvel::base
