// The envelope and payload decoding, with every bound checked before anything is kept.
#include "host/feed/feed_decoder.h"

#include <cmath>
#include <initializer_list>
#include <optional>

#include "host/feed/feed_framer.h"
#include "host/feed/json_text_bounds.h"

namespace korvel::feed {

namespace {

using nlohmann::json;
using Names = std::initializer_list<std::string_view>;

// The bound for a player's or reference's TeamNum; a team entry's TeamNum is limited to 0 or 1
// instead.
constexpr std::int64_t kMaxTeamNumber = 255;

// Counts at most kMaxCountedNames distinct names. Once the map is full, every new name adds to a
// single "(more names)" entry, which operator[] creates the first time it is needed.
void countName(std::map<std::string, std::size_t>& counter, std::string name) {
    auto found = counter.find(name);
    if (found != counter.end()) {
        ++found->second;
    } else if (counter.size() < kMaxCountedNames) {
        counter.emplace(std::move(name), 1);
    } else {
        ++counter["(more names)"];
    }
}

// The bounds check runs on the raw text before parsing, so the parser never builds a value nested
// deeper than kMaxNestingDepth or holding a longer string. On failure it returns nullopt and
// leaves the reason in PROBLEM.
std::optional<json> parseBounded(std::string_view text, std::size_t maxStringBytes, std::string& problem) {
    if (auto outside = jsonTextOutOfBounds(text, kMaxNestingDepth, maxStringBytes)) {
        problem = *outside;
        return std::nullopt;
    }
    // If withStandInsForBadBytes returns a rewritten copy, that copy is parsed; otherwise TEXT is
    // parsed. Strings read from the result later go through withoutStandIns.
    const std::optional<std::string> standIns = withStandInsForBadBytes(text);
    const std::string_view parsed = standIns ? std::string_view(*standIns) : text;
    // Non-throwing parse (no callback, allow_exceptions false): bad input gives a discarded value
    // rather than an exception.
    json value = json::parse(parsed.begin(), parsed.end(), nullptr, false);
    if (value.is_discarded()) {
        problem = "not valid JSON";
        return std::nullopt;
    }
    return value;
}

// Reads members of one payload object, counting those it was not told about.
class Members {
public:
    // The constructor only counts members not in KNOWN, keyed as WHERE plus the name, such as
    // "GoalScored.Foo". The object is held by reference, so it must outlive this Members.
    Members(const json& object, std::string where, Names known, DecodeCounters& counters) : object_(object) {
        for (const auto& [name, value] : object.items()) {
            bool isKnown = false;
            for (const std::string_view knownName : known) isKnown = isKnown || knownName == name;
            if (!isKnown) countName(counters.unknownFields, where + "." + name);
        }
    }

    // Returns nullptr for a missing member; every typed reader turns that into its default rather
    // than an error.
    const json* find(std::string_view name) const {
        const auto found = object_.find(name);
        return found == object_.end() ? nullptr : &*found;
    }

    // A whole number in MIN..MAX; FALLBACK when missing; an error names the member otherwise.
    Result<std::int64_t> integer(std::string_view name, std::int64_t min, std::int64_t max,
                                 std::int64_t fallback) const {
        const json* value = find(name);
        if (value == nullptr) return fallback;
        std::int64_t number = 0;
        // An unsigned value is compared with max before the cast, so a value above the int64 range
        // cannot wrap to a negative number and slip past the range check.
        if (value->is_number_unsigned()) {
            const auto unsignedNumber = value->get<std::uint64_t>();
            if (unsignedNumber > static_cast<std::uint64_t>(max)) return outOfRange(name, min, max);
            number = static_cast<std::int64_t>(unsignedNumber);
        } else if (value->is_number_integer()) {
            number = value->get<std::int64_t>();
        } else if (value->is_number_float()) {
            const double real = value->get<double>();
            // The negated comparison also refuses NaN, and the range test comes before the cast so
            // the conversion is always defined. 3.0 is read as 3; 3.5 or 1e300 is refused.
            if (!(real >= static_cast<double>(min) && real <= static_cast<double>(max)) || real != std::floor(real)) {
                return outOfRange(name, min, max);
            }
            number = static_cast<std::int64_t>(real);
        } else {
            return Error{std::string(name) + " is not a number"};
        }
        // The final range check covers all three number forms. For example, -2 for WinnerTeamNum
        // in -1..1 is refused here.
        if (number < min || number > max) return outOfRange(name, min, max);
        return number;
    }

    Result<double> real(std::string_view name) const {
        const json* value = find(name);
        // A missing real reads as 0.0. Infinity is refused below even though it is a number.
        if (value == nullptr) return 0.0;
        if (!value->is_number()) return Error{std::string(name) + " is not a number"};
        const double number = value->get<double>();
        if (!std::isfinite(number)) return Error{std::string(name) + " is not finite"};
        return number;
    }

    Result<bool> boolean(std::string_view name) const {
        const json* value = find(name);
        if (value == nullptr) return false;  // the game leaves out false booleans
        if (!value->is_boolean()) return Error{std::string(name) + " is not true or false"};
        return value->get<bool>();
    }

    Result<std::string> text(std::string_view name) const {
        const json* value = find(name);
        // A missing string reads as empty, the same as an empty string sent on purpose.
        if (value == nullptr) return std::string();
        if (!value->is_string()) return Error{std::string(name) + " is not a string"};
        return withoutStandIns(value->get<std::string>());
    }

private:
    static Error outOfRange(std::string_view name, std::int64_t min, std::int64_t max) {
        return Error{std::string(name) + " is outside " + std::to_string(min) + ".." + std::to_string(max)};
    }

    const json& object_;
};

// Collects the first error of a run of member reads.
class FirstError {
public:
    // On success, returns the value. On failure, keeps only the first error and returns FALLBACK,
    // so a run of reads continues and the caller reports once through failed.
    template <typename T>
    T take(Result<T> result, T fallback = T{}) {
        if (result) return std::move(*result);
        if (message_.empty()) message_ = result.error();
        return fallback;
    }
    void note(std::string message) {
        if (message_.empty()) message_ = std::move(message);
    }
    bool failed() const { return !message_.empty(); }
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// A missing member gives nullopt with no error. A member that is not an object records an error
// and also gives nullopt. Callers needing a required reference use value_or(PlayerRef{}).
std::optional<PlayerRef> readPlayerRef(const json* value, std::string where, FirstError& errors,
                                       DecodeCounters& counters) {
    if (value == nullptr) return std::nullopt;
    if (!value->is_object()) {
        errors.note(where + " is not an object");
        return std::nullopt;
    }
    const Members members(*value, where, {"Name", "Shortcut", "TeamNum"}, counters);
    PlayerRef ref;
    ref.name = errors.take(members.text("Name"));
    ref.shortcut = errors.take(members.integer("Shortcut", 0, kMaxCount, 0));
    ref.team = errors.take(members.integer("TeamNum", 0, kMaxTeamNumber, 0));
    return ref;
}

// Structural problems (a wrong container type, too many players) return at once. Errors in single
// members are collected by FirstError and reported after every read, so the first one is the one
// named.
Result<UpdateState> readUpdateState(const json& payload, DecodeCounters& counters) {
    FirstError errors;
    const Members top(payload, "UpdateState", {"MatchGuid", "Players", "Game"}, counters);
    UpdateState state;
    state.matchGuid = errors.take(top.text("MatchGuid"));
    if (const json* players = top.find("Players")) {
        if (!players->is_array()) return Error{"Players is not an array"};
        // The count is checked before iterating, which bounds the work and the decoded vector at
        // kMaxPlayersPerState players.
        if (players->size() > kMaxPlayersPerState) {
            return Error{"more than " + std::to_string(kMaxPlayersPerState) + " players"};
        }
        for (const json& entry : *players) {
            if (!entry.is_object()) return Error{"a player is not an object"};
            const Members member(entry, "UpdateState.Players[]",
                                 {"Name",    "PrimaryId",     "Shortcut",    "TeamNum",     "Score",       "Goals",
                                  "Shots",   "Assists",       "Saves",       "Touches",     "CarTouches",  "Demos",
                                  "Loadout", "bHasCar",       "Speed",       "Boost",       "bBoosting",   "bOnGround",
                                  "bOnWall", "bPowersliding", "bDemolished", "bSupersonic", "PickupClass", "Attacker"},
                                 counters);
            FeedPlayer player;
            player.name = errors.take(member.text("Name"));
            player.primaryId = errors.take(member.text("PrimaryId"));
            player.shortcut = errors.take(member.integer("Shortcut", 0, kMaxCount, 0));
            // A missing TeamNum defaults to kMaxTeamNumber rather than 0, so a player without one
            // is not placed on team 0.
            player.team = errors.take(member.integer("TeamNum", 0, kMaxTeamNumber, kMaxTeamNumber));
            player.score = errors.take(member.integer("Score", 0, kMaxCount, 0));
            player.goals = errors.take(member.integer("Goals", 0, kMaxCount, 0));
            player.shots = errors.take(member.integer("Shots", 0, kMaxCount, 0));
            player.assists = errors.take(member.integer("Assists", 0, kMaxCount, 0));
            player.saves = errors.take(member.integer("Saves", 0, kMaxCount, 0));
            state.players.push_back(std::move(player));
        }
    }
    if (const json* game = top.find("Game")) {
        if (!game->is_object()) return Error{"Game is not an object"};
        const Members members(*game, "UpdateState.Game",
                              {"Teams", "PlaylistId", "TimeSeconds", "bOvertime", "Ball", "bReplay", "bHasWinner",
                               "Winner", "Arena", "bHasTarget", "Target", "Frame", "Elapsed"},
                              counters);
        if (const json* teams = members.find("Teams")) {
            // Any array of zero to two teams is accepted; a third team is refused.
            if (!teams->is_array() || teams->size() > 2) return Error{"Game.Teams is not an array of two teams"};
            for (const json& entry : *teams) {
                if (!entry.is_object()) return Error{"a team is not an object"};
                const Members team(entry, "UpdateState.Game.Teams[]",
                                   {"Name", "TeamNum", "Score", "ColorPrimary", "ColorSecondary"}, counters);
                FeedTeam decoded;
                decoded.name = errors.take(team.text("Name"));
                decoded.team = errors.take(team.integer("TeamNum", 0, 1, 0));
                decoded.score = errors.take(team.integer("Score", 0, kMaxCount, 0));
                state.game.teams.push_back(std::move(decoded));
            }
        }
        // These read members of Game even when Teams was absent. Missing ones take their defaults.
        state.game.playlistId = errors.take(members.integer("PlaylistId", 0, kMaxCount, 0));
        state.game.timeSeconds = errors.take(members.integer("TimeSeconds", 0, kMaxClockSeconds, 0));
        state.game.overtime = errors.take(members.boolean("bOvertime"));
        state.game.replay = errors.take(members.boolean("bReplay"));
        state.game.hasWinner = errors.take(members.boolean("bHasWinner"));
        state.game.winner = errors.take(members.text("Winner"));
        state.game.arena = errors.take(members.text("Arena"));
    }
    // Any collected member error refuses the whole state, even though state already holds partial
    // values.
    if (errors.failed()) return Error{errors.message()};
    return state;
}

// Kinds without a typed body, FeedEvent::other included, get a default FeedBody; their payload
// still travels in the message.
Result<FeedBody> readBody(FeedEvent kind, const json& payload, DecodeCounters& counters) {
    FirstError errors;
    switch (kind) {
        case FeedEvent::updateState: {
            Result<UpdateState> state = readUpdateState(payload, counters);
            if (!state) return Error{state.error()};
            return FeedBody{std::move(*state)};
        }
        case FeedEvent::matchEnded: {
            const Members members(payload, "MatchEnded", {"MatchGuid", "WinnerTeamNum"}, counters);
            MatchEnded ended;
            // Read in -1..1, with -1 when the member is missing.
            ended.winnerTeamNum = errors.take(members.integer("WinnerTeamNum", -1, 1, -1));
            if (errors.failed()) return Error{errors.message()};
            return FeedBody{ended};
        }
        case FeedEvent::clockUpdatedSeconds: {
            const Members members(payload, "ClockUpdatedSeconds", {"MatchGuid", "TimeSeconds", "bOvertime"}, counters);
            ClockUpdate clock;
            clock.timeSeconds = errors.take(members.integer("TimeSeconds", 0, kMaxClockSeconds, 0));
            clock.overtime = errors.take(members.boolean("bOvertime"));
            if (errors.failed()) return Error{errors.message()};
            return FeedBody{clock};
        }
        case FeedEvent::goalScored: {
            const Members members(
                payload, "GoalScored",
                {"MatchGuid", "GoalSpeed", "GoalTime", "ImpactLocation", "Scorer", "Assister", "BallLastTouch"},
                counters);
            GoalScored goal;
            goal.goalSpeed = errors.take(members.real("GoalSpeed"));
            goal.goalTime = errors.take(members.real("GoalTime"));
            // A missing Scorer becomes an empty PlayerRef, while Assister stays optional, so a
            // goal without an assist keeps nullopt.
            goal.scorer =
                readPlayerRef(members.find("Scorer"), "GoalScored.Scorer", errors, counters).value_or(PlayerRef{});
            goal.assister = readPlayerRef(members.find("Assister"), "GoalScored.Assister", errors, counters);
            if (errors.failed()) return Error{errors.message()};
            return FeedBody{std::move(goal)};
        }
        case FeedEvent::playerJoined:
        case FeedEvent::playerLeft: {
            // The prefix comes from the kind, so unknown fields are counted as "PlayerJoined.X" or
            // "PlayerLeft.X".
            const Members members(payload, std::string(eventName(kind)), {"MatchGuid", "PlayerName", "PrimaryId"},
                                  counters);
            PlayerPresence presence;
            presence.playerName = errors.take(members.text("PlayerName"));
            presence.primaryId = errors.take(members.text("PrimaryId"));
            if (errors.failed()) return Error{errors.message()};
            return FeedBody{std::move(presence)};
        }
        case FeedEvent::statfeedEvent: {
            const Members members(payload, "StatfeedEvent",
                                  {"MatchGuid", "EventName", "Type", "MainTarget", "SecondaryTarget"}, counters);
            StatfeedEvent stat;
            stat.eventName = errors.take(members.text("EventName"));
            stat.mainTarget = readPlayerRef(members.find("MainTarget"), "StatfeedEvent.MainTarget", errors, counters)
                                  .value_or(PlayerRef{});
            stat.secondaryTarget =
                readPlayerRef(members.find("SecondaryTarget"), "StatfeedEvent.SecondaryTarget", errors, counters);
            if (errors.failed()) return Error{errors.message()};
            return FeedBody{std::move(stat)};
        }
        // Nothing is read and no unknown fields are counted for these kinds.
        default: return FeedBody{};
    }
}

// Recursively checks every string value and every object key against MAXBYTES. Numbers, booleans
// and null pass. An object Data was parsed under the larger envelope limit, so its strings are
// checked again here.
bool stringsWithin(const json& value, std::size_t maxBytes) {
    if (value.is_string()) return value.get_ref<const std::string&>().size() <= maxBytes;
    if (value.is_object()) {
        for (const auto& [name, member] : value.items()) {
            if (name.size() > maxBytes || !stringsWithin(member, maxBytes)) return false;
        }
    } else if (value.is_array()) {
        for (const json& member : value) {
            if (!stringsWithin(member, maxBytes)) return false;
        }
    }
    return true;
}

}  // namespace

Result<FeedMessage> FeedDecoder::decode(std::string_view text, FeedClock::time_point receivedAt) {
    FeedMessage message;
    // Captures message by reference, so a refusal sees the kind known at that moment.
    // refusedStates grows only once eventKind has set message.kind to updateState.
    auto refuse = [this, &message](std::string why) -> Result<FeedMessage> {
        ++counters_.malformed;
        if (message.kind == FeedEvent::updateState) ++counters_.refusedStates;
        return Error{"malformed message: " + why};
    };
    // The length check is cheap and comes before any scanning or parsing.
    if (text.size() > kMaxMessageBytes) return refuse("longer than " + std::to_string(kMaxMessageBytes) + " bytes");
    std::string problem;
    // The envelope's strings are bounded only by kMaxMessageBytes, so a string Data may be long.
    // Its own contents get kMaxStringBytes when parsed below.
    std::optional<json> envelope = parseBounded(text, kMaxMessageBytes, problem);
    if (!envelope) return refuse(problem);
    if (!envelope->is_object()) return refuse("not a JSON object");
    const auto eventMember = envelope->find("Event");
    if (eventMember == envelope->end() || !eventMember->is_string()) return refuse("no Event name");

    message.receivedAt = receivedAt;
    // The raw wire name is kept for counting unknown events, while event holds the current name
    // after legacy mapping.
    message.wireEvent = withoutStandIns(eventMember->get<std::string>());
    if (message.wireEvent.size() > kMaxStringBytes) return refuse("an Event name that long");
    message.event = std::string(currentEventName(message.wireEvent));
    message.kind = eventKind(message.event);

    const auto data = envelope->find("Data");
    if (data == envelope->end()) {
        // A missing Data becomes an empty object, so typed reads fall back to their defaults.
        message.payload = json::object();
    } else if (data->is_string()) {
        // A string Data holds JSON text inside the JSON. It is parsed a second time under the same
        // depth bound and the tighter string bound.
        std::optional<json> payload = parseBounded(data->get_ref<const std::string&>(), kMaxStringBytes, problem);
        if (!payload) return refuse("Data: " + problem);
        message.payload = std::move(*payload);
    } else if (data->is_object()) {
        if (!stringsWithin(*data, kMaxStringBytes))
            return refuse("a string longer than " + std::to_string(kMaxStringBytes) + " bytes");
        message.payload = std::move(*data);
    } else {
        return refuse("Data is neither a JSON string nor an object");
    }
    // A string Data can parse to an array or a number, which is refused here.
    if (!message.payload.is_object()) return refuse("Data does not hold an object");

    // MatchGuid is optional, but if present it must be a string.
    if (const auto guid = message.payload.find("MatchGuid"); guid != message.payload.end()) {
        if (!guid->is_string()) return refuse("MatchGuid is not a string");
        message.matchGuid = withoutStandIns(guid->get<std::string>());
    }
    Result<FeedBody> body = readBody(message.kind, message.payload, counters_);
    if (!body) return refuse(message.event + ": " + body.error());
    message.body = std::move(*body);
    // Unknown events are counted only once they have decoded, and under their wire name.
    if (message.kind == FeedEvent::other) countName(counters_.unknownEvents, message.wireEvent);
    ++counters_.decoded;
    return message;
}

}  // namespace korvel::feed
