// The JSON form of the report; floats print as their shortest round-trip text, absent values as null.
#include "host/report/report_json.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "host/base/float_text.h"
#include "host/rating/map_name.h"
#include "host/replay/match_date.h"
#include "host/report/session_view.h"

namespace korvel::report {
namespace {

using Json = nlohmann::ordered_json;

Json floatNumber(float value) {
    if (!std::isfinite(value)) return nullptr;
    return std::strtod(base::shortestFloat(value).c_str(), nullptr);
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

// The line of the `m`th match; its id is the person's in "players".
Json playerLineJson(const PlayerLine& line, std::size_t m) {
    Json player;
    player["id"] = playerKey(line, m);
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
    player["atEnd"] = line.atEnd;
    player["leftAt"] = line.atEnd ? Json(nullptr) : Json(line.leftAt);
    player["stints"] = line.stints;
    return player;
}

Json matchJson(const MatchRecord& match, std::size_t m) {
    Json entry;
    entry["file"] = match.file;
    entry["source"] = std::string(replay::statsSourceName(match.source));
    entry["playersKnown"] = match.playersKnown;
    entry["ratedFrom"] = match.ratedFrom == rating::RatedFrom::Stream ? "stream" : "header";
    entry["date"] = match.date.empty() ? Json(nullptr) : Json(match.date);
    entry["shownDate"] = match.date.empty() ? Json(nullptr) : Json(replay::shownDate(match.date));
    entry["map"] = match.map.empty() ? Json(nullptr) : Json(match.map);
    entry["arena"] = match.map.empty() ? Json(nullptr) : Json(rating::readableMapName(match.map));
    entry["teamSize"] = match.teamSize ? Json(*match.teamSize) : Json(nullptr);
    entry["score"] = Json::array({match.score[0], match.score[1]});
    entry["winner"] = match.winner() < 0 ? Json(nullptr) : Json(match.winner());
    entry["picture"] = match.picture.empty() ? Json(nullptr) : Json(match.picture);
    Json players = Json::array();
    for (const PlayerLine& line : match.players) players.push_back(playerLineJson(line, m));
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
    Json names = Json::array();  // newest first
    for (auto name = player.names.rbegin(); name != player.names.rend(); ++name) names.push_back(*name);
    entry["names"] = std::move(names);
    return entry;
}

Json estimateJson(const Estimate& estimate) {
    Json entry;
    entry["value"] = optionalNumber(estimate.value);
    entry["low"] = estimate.interval ? Json(estimate.interval->low) : Json(nullptr);
    entry["high"] = estimate.interval ? Json(estimate.interval->high) : Json(nullptr);
    return entry;
}

Json shareJson(const Estimate& estimate) {
    Json entry = estimateJson(estimate);
    entry["count"] = estimate.hits;
    return entry;
}

Json figuresJson(const BaselineFigures& figures, const HeldOutFigures& heldOut) {
    Json entry;
    entry["counted"] = figures.counted;
    entry["leftOut"] = figures.leftOut;
    entry["bootstrap"] = {{"generator", std::string(kBootstrapGenerator)},
                          {"seed", figures.seed},
                          {"resamples", figures.resamples},
                          {"percentiles", Json::array({2.5, 97.5})}};
    Json winner = {{"matches", figures.winnerMatches}};
    for (std::size_t m = 0; m < kMeasures.size(); ++m)
        winner[std::string(measureName(kMeasures[m]))] = shareJson(figures.winnerHigher[m]);
    entry["winnerHigher"] = std::move(winner);
    Json top = {{"matches", figures.topMatches}};
    Json spearman = {{"lines", figures.rankedLines}};
    for (std::size_t m = 0; m < 2; ++m) {
        top[std::string(measureName(kMeasures[m]))] = shareJson(figures.topIsTopScorer[m]);
        spearman[std::string(measureName(kMeasures[m]))] = estimateJson(figures.spearmanWithScore[m]);
    }
    entry["topIsTopScorer"] = std::move(top);
    entry["spearmanWithScore"] = std::move(spearman);
    const auto measure = [](const HeldOutMeasure& m) {
        return Json{{"accuracy", optionalNumber(m.accuracy)}, {"auc", optionalNumber(m.auc)}};
    };
    entry["heldOut"] = {{"matches", heldOut.matches},
                        {"minimumMatches", kHeldOutMinimumMatches},
                        {"rating", measure(heldOut.rating)},
                        {"goalsPerMatch", measure(heldOut.goals)}};
    entry["splitHalf"] = {{"minimumMatches", kSplitHalfMinimumMatches},
                          {"players", heldOut.splitHalfPlayers},
                          {"rating", optionalNumber(heldOut.ratingReliability)},
                          {"goalsPerMatch", optionalNumber(heldOut.goalsReliability)}};
    return entry;
}

Json sessionsJson(const MatchReport& report) {
    const SessionView view = sessionView(report);
    Json sessions = Json::array();
    for (std::size_t s = 0; s < report.sessions.size(); ++s) {
        const MatchSession& session = report.sessions[s];
        Json entry;
        entry["start"] = *replay::sortableDate(report.matches[session.matches.front()].date);
        entry["end"] = *replay::sortableDate(report.matches[session.matches.back()].date);
        entry["matches"] = session.matches;
        Json ratings = Json::array();
        for (const std::optional<float>& rating : view.sessions[s].ratings) ratings.push_back(optionalNumber(rating));
        entry["playerRatings"] = std::move(ratings);
        entry["playerMean"] = optionalNumber(view.sessions[s].mean);
        sessions.push_back(std::move(entry));
    }
    return Json{{"gapMinutes", kSessionGap.count()},
                {"player", view.player != nullptr ? Json(view.player->id) : Json(nullptr)},
                {"playerMean", optionalNumber(view.overallMean)},
                {"sessions", std::move(sessions)}};
}

// VALUE as dump(2) prints it at DEPTH levels in: its inner lines moved right. A JSON text holds no raw
// line break inside a string, so every one is between tokens.
std::string indented(const Json& value, int depth) {
    // Names are valid UTF-8 from the reader; any byte that is not becomes U+FFFD rather than an exception.
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    const std::string margin(static_cast<std::size_t>(depth) * 2, ' ');
    std::string shifted;
    shifted.reserve(text.size() + text.size() / 8);
    // A line at a time: the JSON of 10,000 matches is millions of characters.
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            shifted.append(text, from, std::string::npos);
            break;
        }
        shifted.append(text, from, end + 1 - from);
        shifted += margin;
        from = end + 1;
    }
    return shifted;
}

// A member of the top object whose value is an array, one element made and written at a time.
template <typename Items, typename ToJson>
void writeArray(base::TextSink& out, const char* key, const Items& items, ToJson toJson) {
    out += std::string(",\n  \"") + key + "\": ";
    if (items.empty()) {
        out += "[]";
        return;
    }
    out += "[";
    bool first = true;
    for (const auto& item : items) {
        out += first ? "\n    " : ",\n    ";
        out += indented(toJson(item), 2);
        first = false;
    }
    out += "\n  ]";
}

void writeMember(base::TextSink& out, const char* key, const Json& value) {
    out += std::string(",\n  \"") + key + "\": " + indented(value, 1);
}

}  // namespace

// Written member by member, as Json::dump(2) would print the whole, without holding the whole.
void writeReportJson(const MatchReport& report, base::TextSink& out) {
    out += "{\n  \"schemaVersion\": " + std::to_string(kReportSchemaVersion);
    writeArray(out, "matches", report.matches, [&](const MatchRecord& match) {
        return matchJson(match, static_cast<std::size_t>(&match - report.matches.data()));
    });
    writeArray(out, "players", report.players, playerJson);
    writeMember(out, "figures", figuresJson(report.figures, report.heldOut));
    writeMember(out, "sessions", sessionsJson(report));
    writeArray(out, "errors", report.errors, [](const FileError& error) {
        return Json{{"file", error.file}, {"error", error.error}};
    });
    out += "\n}\n";
}

std::string reportJson(const MatchReport& report) {
    return base::collectText([&](base::TextSink& out) { writeReportJson(report, out); });
}

}  // namespace korvel::report
