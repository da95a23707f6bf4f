// Saved matches made from scoreboard lines alone, for the rater's and the rate command's tests.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/replay_writer.h"

namespace korvel::test {

struct ScoreLine {
    const char* name;
    std::int32_t team, goals, assists, saves, shots;
};

inline ListWriter scoreEntry(const ScoreLine& line) {
    ListWriter list;
    list.strProp("Name", line.name)
        .byteProp("Platform", "OnlinePlatform", "OnlinePlatform_Steam")
        .qwordProp("OnlineID", 1)
        .intProp("Team", line.team)
        .intProp("Score", 100)
        .intProp("Goals", line.goals)
        .intProp("Assists", line.assists)
        .intProp("Saves", line.saves)
        .intProp("Shots", line.shots)
        .boolProp("bBot", false);
    return list;
}

inline std::vector<std::uint8_t> scoreMatch(const std::vector<ScoreLine>& lines) {
    std::vector<ListWriter> entries;
    for (const ScoreLine& line : lines) entries.push_back(scoreEntry(line));
    ReplayLayout layout;
    layout.properties = ListWriter().intProp("TeamSize", 2).arrayProp("PlayerStats", entries).bytes();
    return buildReplay(layout);
}

// Two rated players a side, one spectator and one on a team that is neither side.
inline const std::vector<ScoreLine> kFiveScoreLines = {
    {"Alpha", 0, 2, 1, 1, 4},   {"Watcher", -1, 0, 0, 0, 0}, {"AVeryLongPlayerName", 1, 1, 0, 3, 2},
    {"Oddteam", 7, 5, 5, 5, 5}, {"Bravo", 1, 0, 1, 0, 1},
};

}  // namespace korvel::test
