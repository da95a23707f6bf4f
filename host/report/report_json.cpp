// The JSON form of the report; floats print as their shortest round-trip text, absent values as null.
#include "host/report/report_json.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "host/rating/float_text.h"

namespace korvel::report {
namespace {

using Json = nlohmann::ordered_json;

Json floatNumber(float value) {
    if (!std::isfinite(value)) return nullptr;
    return std::strtod(rating::shortestFloat(value).c_str(), nullptr);
}

template <typename T>
Json optionalNumber(const std::optional<T>& value) {
    if (!value) return nullptr;
    if constexpr (std::is_same_v<T, float>) {
        return floatNumber(*value);
    } else {
        return *value;
    }
}

Json playerLineJson(const PlayerLine& line) {
    Json player;
    player["name"] = line.name;
    player["team"] = line.team;
    player["platform"] = line.platform;
    player["onlineId"] = std::to_string(line.onlineId);  // above 2^53 a JSON number would lose digits
    player["goals"] = line.goals;
    player["assists"] = line.assists;
    player["saves"] = line.saves;
    player["shots"] = line.shots;
    player["score"] = line.hasScore ? Json(line.score) : Json(nullptr);
    player["bot"] = line.bot;
    player["rated"] = line.rated;
    player["rating"] = line.rated ? Json(line.rating) : Json(nullptr);
    player["offenseRating"] = line.rated ? floatNumber(line.offenseRating) : Json(nullptr);
    player["defenseRating"] = line.rated ? floatNumber(line.defenseRating) : Json(nullptr);
    return player;
}

Json matchJson(const MatchRecord& match) {
    Json entry;
    entry["file"] = match.file;
    entry["source"] = std::string(replay::statsSourceName(match.source));
    entry["playersKnown"] = match.playersKnown;
    entry["date"] = match.date.empty() ? Json(nullptr) : Json(match.date);
    entry["map"] = match.map.empty() ? Json(nullptr) : Json(match.map);
    entry["teamSize"] = match.teamSize ? Json(*match.teamSize) : Json(nullptr);
    entry["score"] = Json::array({match.score[0], match.score[1]});
    entry["winner"] = match.winner() < 0 ? Json(nullptr) : Json(match.winner());
    entry["picture"] = match.picture.empty() ? Json(nullptr) : Json(match.picture);
    Json players = Json::array();
    for (const PlayerLine& line : match.players) players.push_back(playerLineJson(line));
    entry["players"] = std::move(players);
    return entry;
}

Json playerJson(const PlayerHistory& player) {
    Json entry;
    entry["id"] = player.id;
    entry["name"] = player.name;
    entry["matches"] = player.matches;
    entry["wins"] = player.wins;
    entry["ratedMatches"] = player.points.size();
    entry["meanRating"] = optionalNumber(player.meanRating());
    entry["bestRating"] = optionalNumber(player.bestRating());
    entry["latestRating"] = optionalNumber(player.latestRating());
    entry["named"] = player.named;
    return entry;
}

}  // namespace

std::string reportJson(const MatchReport& report) {
    Json root;
    Json matches = Json::array();
    for (const MatchRecord& match : report.matches) matches.push_back(matchJson(match));
    root["matches"] = std::move(matches);
    Json players = Json::array();
    for (const PlayerHistory& player : report.players) players.push_back(playerJson(player));
    root["players"] = std::move(players);
    const TrustFigures& trust = report.trust;
    root["calibration"] = {{"decided", trust.decided},
                           {"winnerHigher", trust.winnerHigher},
                           {"withScores", trust.withScores},
                           {"topRatedIsTopScorer", trust.topRatedIsTopScorer},
                           {"rankedPlayers", trust.rankedPlayers},
                           {"spearman", optionalNumber(trust.spearman)},
                           {"leftOut", trust.leftOut}};
    Json errors = Json::array();
    for (const FileError& error : report.errors) errors.push_back({{"file", error.file}, {"error", error.error}});
    root["errors"] = std::move(errors);
    // Names are valid UTF-8 from the reader; any byte that is not becomes U+FFFD rather than an exception.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace korvel::report
