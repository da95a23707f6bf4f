// PlayerStats and match facts by key; values of the wrong type are reported, never guessed at.
#include "host/replay/match_stats.h"

#include <string_view>

namespace korvel::replay {
namespace {

// A key given more than once: the first is used, and the warning says so rather than pick in silence.
void warnRepeated(const PropertyList& list, std::string_view key, std::string_view where,
                  std::vector<std::string>& warnings) {
    // Counts every entry with this key. Only a repeat warns, e.g. "PlayerStats[2].Goals appears 2
    // times; the first is used".
    const std::size_t times = list.count(key);
    if (times > 1) {
        warnings.push_back(std::string(where) + std::string(key) + " appears " + std::to_string(times) +
                           " times; the first is used");
    }
}

// Finds `key` and checks its type; `where` prefixes the warning ("PlayerStats[2].").
const Property* findTyped(const PropertyList& list, std::string_view key, PropertyType type, std::string_view where,
                          std::vector<std::string>& warnings) {
    const Property* property = list.find(key);
    // Repeats are reported only for a key that is present, and before its type is checked.
    if (property != nullptr) warnRepeated(list, key, where, warnings);
    // A missing key gives null with no warning; a wrong type warns and gives null, so the caller
    // keeps its default.
    if (property == nullptr || property->type == type) return property;
    warnings.push_back(std::string(where) + std::string(key) + " has type " +
                       std::string(propertyTypeName(property->type)) + ", expected " +
                       std::string(propertyTypeName(type)) + "; ignored");
    return nullptr;
}

// `out` is left untouched when the key is missing, has another type, or holds no value of type T,
// so the struct's defaults stand.
template <typename T>
void copyValue(const PropertyList& list, std::string_view key, PropertyType type, std::string_view where,
               std::vector<std::string>& warnings, T& out) {
    if (const Property* property = findTyped(list, key, type, where, warnings)) {
        if (const auto* value = property->get<T>()) out = *value;
    }
}

// A count outside 0..kMaxCount is damage, not a score: read as 0, and said.
std::int32_t checkedCount(std::int32_t value, const std::string& what, std::vector<std::string>& warnings) {
    // Example: Goals of -5 warns "PlayerStats[0].Goals is -5, not a count (0..1000000); read as 0"
    // and gives 0.
    if (value >= 0 && value <= kMaxCount) return value;
    warnings.push_back(what + " is " + std::to_string(value) + ", not a count (0.." + std::to_string(kMaxCount) +
                       "); read as 0");
    return 0;
}

void copyCount(const PropertyList& list, std::string_view key, std::string_view where,
               std::vector<std::string>& warnings, std::int32_t& out) {
    // Starts at 0, so a missing or ignored key gives 0, which passes the range check without a
    // warning.
    std::int32_t value = 0;
    copyValue(list, key, PropertyType::Int, where, warnings, value);
    out = checkedCount(value, std::string(where) + std::string(key), warnings);
}

// Takes any property that holds a string; no type is demanded up front, so both StrProperty and
// NameProperty are accepted.
void copyText(const PropertyList& list, std::string_view key, std::vector<std::string>& warnings, std::string& out) {
    const Property* property = list.find(key);
    if (property == nullptr) return;
    warnRepeated(list, key, "", warnings);
    if (const auto* text = property->get<std::string>()) {
        out = *text;
    } else {
        warnings.push_back(std::string(key) + " has type " + std::string(propertyTypeName(property->type)) +
                           ", expected StrProperty or NameProperty; ignored");
    }
}

PlayerStats extractPlayer(const PropertyList& entry, std::size_t index, std::vector<std::string>& warnings) {
    const std::string where = "PlayerStats[" + std::to_string(index) + "].";
    PlayerStats player;
    copyValue(entry, "Name", PropertyType::Str, where, warnings, player.name);
    // A missing Team gets its own warning here; `team` then keeps -1 from PlayerStats.
    if (entry.find("Team") == nullptr) warnings.push_back(where + "Team is missing; the player counts as a spectator");
    copyValue(entry, "Team", PropertyType::Int, where, warnings, player.team);
    copyCount(entry, "Goals", where, warnings, player.goals);
    copyCount(entry, "Assists", where, warnings, player.assists);
    copyCount(entry, "Saves", where, warnings, player.saves);
    copyCount(entry, "Shots", where, warnings, player.shots);
    // hasScore is set whenever an Int Score exists, even when its value is out of range and read
    // as 0.
    if (const Property* score = findTyped(entry, "Score", PropertyType::Int, where, warnings)) {
        player.score = checkedCount(*score->get<std::int32_t>(), where + "Score", warnings);
        player.hasScore = true;
    }
    copyValue(entry, "bBot", PropertyType::Bool, where, warnings, player.bot);
    copyValue(entry, "OnlineID", PropertyType::QWord, where, warnings, player.onlineId);
    // Stores the byte property's enumeration value text, e.g. "OnlinePlatform_Steam".
    if (const Property* platform = findTyped(entry, "Platform", PropertyType::Byte, where, warnings)) {
        if (const auto* value = platform->get<ByteValue>()) player.platform = value->value;
    }
    // Built only after both Platform and OnlineID are read.
    player.account = headerAccount(player.platform, player.onlineId);
    return player;
}

// Split-screen guests share their host's OnlineID and the header has no seat: lines after the first with
// one account take seats 1, 2, ... in list order (the stream's seats replace these where it is decoded).
void seatGuests(std::vector<PlayerStats>& players) {
    // For each known account, the seat is the number of earlier entries with the same platform and
    // id: three entries sharing one account get seats 0, 1 and 2. Entries without a known account
    // keep their seat.
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (!players[i].account.known()) continue;
        std::uint8_t seat = 0;
        for (std::size_t j = 0; j < i; ++j)
            if (players[j].account.platform == players[i].account.platform &&
                players[j].account.id == players[i].account.id)
                ++seat;
        players[i].account.seat = seat;
    }
}

}  // namespace

MatchStats extractMatchStats(const PropertyList& properties, std::vector<std::string>& warnings) {
    MatchStats stats;
    // teamSize stays empty when TeamSize is missing or not an Int.
    if (const Property* size = findTyped(properties, "TeamSize", PropertyType::Int, "", warnings)) {
        stats.teamSize = *size->get<std::int32_t>();
    }
    copyCount(properties, "Team0Score", "", warnings, stats.team0Score);
    copyCount(properties, "Team1Score", "", warnings, stats.team1Score);
    copyText(properties, "MapName", warnings, stats.mapName);
    copyText(properties, "Date", warnings, stats.date);
    copyText(properties, "MatchType", warnings, stats.matchType);
    copyText(properties, "PlayerName", warnings, stats.playerName);

    // hasPlayerStats is set only for an Array; each element is one player's property list, and its
    // index names it in the warnings.
    if (const Property* list = findTyped(properties, "PlayerStats", PropertyType::Array, "", warnings)) {
        const ArrayValue& entries = *list->get<ArrayValue>();
        stats.hasPlayerStats = true;
        stats.players.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            stats.players.push_back(extractPlayer(entries[i], i, warnings));
        // Runs after every player is read, because a seat depends on the entries before it.
        seatGuests(stats.players);
    }
    return stats;
}

}  // namespace korvel::replay
