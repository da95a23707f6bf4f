// The counts compared in a fixed order, so every line words a change the same way.
#include "host/base/count_changes.h"

#include <string_view>

namespace korvel::base {

void appendChangedCounts(std::string& line, const PlayerCounts& before, const PlayerCounts& after) {
    const struct {
        std::string_view name;
        std::int32_t was, now;
    } counts[] = {{"goals", before.goals, after.goals},
                  {"assists", before.assists, after.assists},
                  {"saves", before.saves, after.saves},
                  {"shots", before.shots, after.shots},
                  {"score", before.score, after.score}};
    bool first = true;
    for (const auto& count : counts) {
        if (count.was == count.now) continue;
        line += first ? ": " : ", ";
        line += std::string(count.name) + " " + std::to_string(count.now);
        first = false;
    }
}

}  // namespace korvel::base
