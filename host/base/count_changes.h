// A player's five counts, and the words for those that changed, as timeline and feed say them.
#pragma once

#include <cstdint>
#include <string>

namespace korvel::base {

struct PlayerCounts {
    std::int32_t goals = 0;
    std::int32_t assists = 0;
    std::int32_t saves = 0;
    std::int32_t shots = 0;
    std::int32_t score = 0;  // in-game points
};

// Appends ": goals 1, score 185": each count that differs from BEFORE to AFTER, with its new value, in
// the order above; nothing when none does.
void appendChangedCounts(std::string& line, const PlayerCounts& before, const PlayerCounts& after);

}  // namespace korvel::base
