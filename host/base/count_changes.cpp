// The counts compared in a fixed order, so every line words a change the same way.
#include "host/base/count_changes.h"

#include <string_view>

namespace korvel::base {

void appendChangedCounts(std::string& line, const PlayerCounts& before, const PlayerCounts& after) {
    constexpr std::array<std::string_view, 5> kNames{"goals", "assists", "saves", "shots", "points"};
    bool first = true;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (before[i] == after[i]) continue;
        line += first ? ": " : ", ";
        line += std::string(kNames[i]) + " " + std::to_string(after[i]);
        first = false;
    }
}

}  // namespace korvel::base
