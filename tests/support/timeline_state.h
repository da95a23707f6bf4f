// A player's state for the match timelines tests make by hand.
#pragma once

#include <cstdint>
#include <string>

#include "host/replay/match_timeline.h"

namespace korvel::test {

inline replay::TimelinePlayerState timelineState(std::string name, std::int32_t team, std::int32_t goals,
                                                 bool present = true) {
    replay::TimelinePlayerState state;
    state.name = std::move(name);
    state.team = team;
    state.goals = goals;
    state.present = present;
    return state;
}

}  // namespace korvel::test
