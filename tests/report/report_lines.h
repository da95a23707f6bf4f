// Hand-made match records for the report's tests: a line per player, only the fields a case needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/report/match_record.h"
#include "tests/support/text_count.h"

namespace korvel::test {

using report::MatchRecord;
using report::PlayerLine;

// A rated player on `team` with the given rating value (its text with two decimals) and in-game score.
inline PlayerLine rated(std::string name, std::int32_t team, float rating, std::int32_t score = 0,
                        std::uint64_t onlineId = 0, std::string platform = "OnlinePlatform_Steam") {
    PlayerLine line;
    line.name = std::move(name);
    line.team = team;
    line.platform = std::move(platform);
    line.onlineId = onlineId;
    line.account = replay::headerAccount(line.platform, onlineId);
    line.score = score;
    line.hasScore = true;
    line.rated = true;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(rating));
    line.rating = text;
    line.ratingValue = rating;
    line.offenseRating = rating;
    line.defenseRating = rating;
    return line;
}

inline PlayerLine unrated(std::string name, std::int32_t team, std::int32_t score = 0) {
    PlayerLine line;
    line.name = std::move(name);
    line.team = team;
    line.score = score;
    line.hasScore = true;
    return line;
}

inline MatchRecord match(std::string file, std::int32_t blue, std::int32_t orange, std::vector<PlayerLine> players,
                         std::string date = "") {
    MatchRecord record;
    record.file = std::move(file);
    record.date = std::move(date);
    record.map = "Stadium_P";
    record.teamSize = 2;
    record.score[0] = blue;
    record.score[1] = orange;
    record.players = std::move(players);
    return record;
}

}  // namespace korvel::test
