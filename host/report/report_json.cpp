// The JSON form of the report; floats print as their shortest round-trip text, absent values as null.
#include "host/report/report_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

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

// Prints values as Json::dump(2) does at a given depth, straight into the sink: the matches and players of
// a large report are most of its bytes, and building each one's DOM to print it cost more than the rest.
class PrettyJson {
public:
    PrettyJson(base::TextSink& sink, int depth) : sink_(sink), depth_(depth) {}

    void open(char bracket) {
        out_ += bracket;
        filled_.push_back(false);
    }
    void close(char bracket) {
        if (filled_.back()) newLine(0);
        filled_.pop_back();
        out_ += bracket;
        // Gathered here and passed on in pieces: a sink call for each token cost more than the tokens.
        if (filled_.empty() || out_.size() >= kPassOnBytes) {
            sink_ += out_;
            out_.clear();
        }
    }
    PrettyJson& key(std::string_view name) {
        item();
        string(name);
        out_ += ": ";
        return *this;
    }
    // Before each element of an array.
    PrettyJson& item() {
        out_ += filled_.back() ? "," : "";
        filled_.back() = true;
        newLine(1);
        return *this;
    }

    void string(std::string_view text) {
        // Plain ASCII is printed as it is; anything to escape or any byte past ASCII is printed by the
        // library, so that escaping and the replacement of broken UTF-8 (U+FFFD) are the library's own.
        const bool plain = std::all_of(text.begin(), text.end(),
                                       [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
        if (!plain) {
            out_ += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
            return;
        }
        out_ += "\"";
        out_ += text;
        out_ += "\"";
    }
    void null() { out_ += "null"; }
    void boolean(bool value) { out_ += value ? "true" : "false"; }
    template <typename Integer>
    void integer(Integer value) {
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        out_ += std::string_view(text, static_cast<std::size_t>(end - text));
    }
    // A double as the library prints it (shortest round trip, ".0" on whole numbers), null when not finite.
    void number(const Json& value) { out_ += value.dump(); }
    void optionalString(bool present, std::string_view text) { present ? string(text) : null(); }

private:
    void newLine(int deeper) {
        out_ += "\n";
        indent(depth_ + static_cast<int>(filled_.size()) - 1 + deeper);
    }
    void indent(int depth) { out_.append(static_cast<std::size_t>(depth) * 2, ' '); }

    static constexpr std::size_t kPassOnBytes = 16 * 1024;
    base::TextSink& sink_;
    std::string out_;
    int depth_;                 // of the value written
    std::vector<bool> filled_;  // per open object or array: a member or element written
};

// The line of the `m`th match; its id is the person's in "players".
void writePlayerLine(PrettyJson& json, const PlayerLine& line, std::size_t m) {
    json.open('{');
    json.key("id").string(playerKey(line, m));
    json.key("name").string(line.name);
    json.key("team").integer(line.team);
    json.key("platform").string(line.platform);
    json.key("onlineId").string(std::to_string(line.onlineId));  // above 2^53 a JSON number would lose digits
    json.key("goals").integer(line.goals);
    json.key("assists").integer(line.assists);
    json.key("saves").integer(line.saves);
    json.key("shots").integer(line.shots);
    line.hasScore ? json.key("score").integer(line.score) : json.key("score").null();
    json.key("bot").boolean(line.bot);
    json.key("rated").boolean(line.rated);
    json.key("rating").optionalString(line.rated, line.rating);
    json.key("offenseRating").number(line.rated ? floatNumber(line.offenseRating) : Json(nullptr));
    json.key("defenseRating").number(line.rated ? floatNumber(line.defenseRating) : Json(nullptr));
    json.key("atEnd").boolean(line.atEnd);
    json.key("leftAt").optionalString(!line.atEnd, line.leftAt);
    json.key("stints").integer(line.stints);
    json.close('}');
}

void writeMatch(PrettyJson& json, const MatchRecord& match, std::size_t m) {
    json.open('{');
    json.key("file").string(match.file);
    json.key("source").string(replay::statsSourceName(match.source));
    json.key("playersKnown").boolean(match.playersKnown);
    json.key("ratedFrom").string(match.ratedFrom == rating::RatedFrom::Stream ? "stream" : "header");
    const bool dated = !match.date.empty();
    json.key("date").optionalString(dated, match.date);
    json.key("shownDate").optionalString(dated, dated ? replay::shownDate(match.date) : std::string());
    const bool mapped = !match.map.empty();
    json.key("map").optionalString(mapped, match.map);
    json.key("arena").optionalString(mapped, mapped ? rating::readableMapName(match.map) : std::string());
    match.teamSize ? json.key("teamSize").integer(*match.teamSize) : json.key("teamSize").null();
    json.key("score").open('[');
    for (const std::int32_t goals : match.score) json.item().integer(goals);
    json.close(']');
    match.winner() < 0 ? json.key("winner").null() : json.key("winner").integer(match.winner());
    json.key("picture").optionalString(!match.picture.empty(), match.picture);
    json.key("players").open('[');
    for (const PlayerLine& line : match.players) writePlayerLine(json.item(), line, m);
    json.close(']');
    json.close('}');
}

void writePlayer(PrettyJson& json, const PlayerHistory& player) {
    json.open('{');
    json.key("id").string(player.id);
    json.key("name").string(player.name);
    json.key("matches").integer(player.matches);
    json.key("wins").integer(player.wins);
    json.key("ratedMatches").integer(player.points.size());
    json.key("meanRating").number(optionalNumber(player.meanRating()));
    json.key("bestRating").number(optionalNumber(player.bestRating()));
    json.key("latestRating").number(optionalNumber(player.latestRating()));
    json.key("named").boolean(player.named);
    json.key("names").open('[');  // newest first
    for (auto name = player.names.rbegin(); name != player.names.rend(); ++name) json.item().string(*name);
    json.close(']');
    json.close('}');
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

// A member of the top object whose value is an array, one element written at a time.
template <typename Items, typename Write>
void writeArray(base::TextSink& out, const char* key, const Items& items, Write write) {
    out += std::string(",\n  \"") + key + "\": ";
    PrettyJson json(out, 1);
    json.open('[');
    for (std::size_t i = 0; i < items.size(); ++i) write(json.item(), items[i], i);
    json.close(']');
}

void writeMember(base::TextSink& out, const char* key, const Json& value) {
    out += std::string(",\n  \"") + key + "\": " + indented(value, 1);
}

}  // namespace

// Written member by member, as Json::dump(2) would print the whole, without holding the whole.
void writeReportJson(const MatchReport& report, base::TextSink& out) {
    out += "{\n  \"schemaVersion\": " + std::to_string(kReportSchemaVersion);
    writeArray(out, "matches", report.matches, writeMatch);
    writeArray(out, "players", report.players,
               [](PrettyJson& json, const PlayerHistory& player, std::size_t) { writePlayer(json, player); });
    writeMember(out, "figures", figuresJson(report.figures, report.heldOut));
    writeMember(out, "sessions", sessionsJson(report));
    writeArray(out, "errors", report.errors, [](PrettyJson& json, const FileError& error, std::size_t) {
        json.open('{');
        json.key("file").string(error.file);
        json.key("error").string(error.error);
        json.close('}');
    });
    out += "\n}\n";
}

std::string reportJson(const MatchReport& report) {
    return base::collectText([&](base::TextSink& out) { writeReportJson(report, out); });
}

}  // namespace korvel::report
