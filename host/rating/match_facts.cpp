// One wording of a match's facts, so `rate`, `timeline` and `watch` say them alike.
#include "host/rating/match_facts.h"

#include "host/rating/map_name.h"
#include "host/replay/match_date.h"

namespace korvel::rating {

std::string matchFactsText(const MatchFacts& facts) {
    std::string line;
    const auto add = [&line](const std::string& part) { line += (line.empty() ? "" : ", ") + part; };
    if (!facts.date.empty()) add(replay::shownDate(facts.date));
    if (!facts.map.empty()) add(readableMapName(facts.map));
    if (facts.teamSize) add(std::to_string(*facts.teamSize) + 'v' + std::to_string(*facts.teamSize));
    add("score " + std::to_string(facts.score[0]) + '-' + std::to_string(facts.score[1]));
    return line;
}

}  // namespace korvel::rating
