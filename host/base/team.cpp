// A level score is a draw: the file omits a score of 0, so 0-0 is all a match without goals can say.
#include "host/base/team.h"

namespace korvel::base {

std::string_view matchResult(std::int64_t team, const std::array<std::int32_t, 2>& score) {
    if (!onPlayingTeam(team)) return "";
    const std::int32_t own = score[team == 0 ? 0 : 1];
    const std::int32_t other = score[team == 0 ? 1 : 0];
    return own > other ? "win" : own < other ? "loss" : "draw";
}

}  // namespace korvel::base
