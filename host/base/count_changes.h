// A player's five counts, and the words for those that changed, as timeline and feed say them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvel::base {

// Goals, assists, saves, shots and in-game points, in that order.
using PlayerCounts = std::array<std::int32_t, 5>;

// Appends ": goals 1, points 185": each count that differs from BEFORE to AFTER, with its new value, in
// that order; nothing when none does.
void appendChangedCounts(std::string& line, const PlayerCounts& before, const PlayerCounts& after);

}  // namespace korvel::base
