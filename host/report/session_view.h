// The sessions as the page opens on them: one player's rating in each session's matches.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/report/match_report.h"

namespace korvel::report {

struct SessionRatings {
    std::vector<std::optional<float>> ratings;  // per match of the session (oldest first); nothing when not rated
    std::optional<double> mean;                 // of those ratings
};

struct SessionView {
    const PlayerHistory* player = nullptr;  // the first player asked for, else the one in most of the latest session
    std::vector<SessionRatings> sessions;   // as report.sessions
    std::optional<double> overallMean;      // the player's mean over every session's rated matches
};

SessionView sessionView(const MatchReport& report);

}  // namespace korvel::report
