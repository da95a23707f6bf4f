// What a saved match's header says of it, in the words every command prints: date, arena, team size, score.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::rating {

struct MatchFacts {
    std::string_view date;  // as stored; empty when absent
    std::string_view map;   // the level name as stored; empty when absent
    std::optional<std::int32_t> teamSize;
    std::array<std::int32_t, 2> score{0, 0};  // blue, orange
};

// "2016-05-23 17:44, DFH Stadium, 1v1, score 1-0"; what the header lacks is left out, the score never.
// Not escaped.
std::string matchFactsText(const MatchFacts& facts);

}  // namespace korvel::rating
