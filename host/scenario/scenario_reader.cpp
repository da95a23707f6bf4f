// The scenario's schema: every field checked against the format, then the steps checked in order
// against the player array and plugin state they will meet when run.
#include "host/scenario/scenario_reader.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <span>

#include "host/base/input_file.h"
#include "host/base/pixel_size.h"
#include "host/base/terminal_text.h"
#include "host/core/game_events.h"
#include "host/scenario/scenario_json.h"
#include "host/scenario/snapshot_name.h"

namespace korvel::scenario {

namespace {

// The upper bound of a single "frames" step; with 1 as the lower bound in readAction, {"frames":
// 0} is refused as "0 is out of range (1..1000000)".
constexpr int kMostFramesPerStep = 1000000;
// Frames of all steps together: about 4.6 hours of game at 60 frames a second.
constexpr long long kMostFramesInAll = 1000000;
// Real scenarios nest 5 deep; the bound keeps a hostile file's cost linear in its size.
constexpr int kMostNesting = 64;
// 4 << 20 is 4,194,304 bytes, passed to readWholeFile, so a larger file is refused before any JSON
// is parsed.
constexpr std::size_t kMostScenarioBytes = std::size_t{4} << 20;  // the examples hold a few KB
// The bounds of int, used for counts and slider values: any value an int can hold passes, so
// readInt refuses only what would not fit in the int field.
constexpr int kInt32Min = std::numeric_limits<int>::min();
constexpr int kInt32Max = std::numeric_limits<int>::max();

// A text in double quotes for messages, safe to print whatever the file held.
std::string quoteText(std::string_view text) { return base::terminalText(text, true); }

// Names the JSON kind of a wrong value for the "expected X, got Y" messages; a boolean is shown as
// its value, so a message reads "got false" rather than naming the type.
std::string kindOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case Json::value_t::string: return "a text";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float:
            // Integers beyond 64 bits are read as floating point; say so rather than blame a fraction.
            return std::abs(value.get<double>()) >= 9.2e18 ? "a number too large for an integer"
                                                           : "a number with a fraction";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        // Covers the library's remaining kinds, such as binary or discarded values.
        default: return "an unusable value";
    }
}

using Names = std::span<const std::string_view>;

// Joins names for messages: {"click", "drag", "hover"} gives "click, drag, hover"; an empty list
// gives an empty text.
std::string join(Names names) {
    std::string out;
    for (const auto name : names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

// Refuses the first key, in file order, that is not among the allowed names. It checks only for
// unknown keys, never for missing ones; each caller tests required keys itself with contains.
void expectKeys(const Json& object, const std::string& where, Names allowed) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const auto name : allowed) known = known || name == key;
        if (!known) throw Invalid{where, "unknown key " + quoteText(key) + " (expected " + join(allowed) + ")"};
    }
}

// Lets callers pass a brace list; the span points into the initializer list, which lives until the
// call returns.
void expectKeys(const Json& object, const std::string& where, std::initializer_list<std::string_view> allowed) {
    expectKeys(object, where, Names(allowed.begin(), allowed.size()));
}

// Returns the value it checked so a caller can check and bind in one statement; `expected` words
// the message, e.g. "expected an array of players, got an object".
const Json& expectObject(const Json& value, const std::string& where, std::string_view expected = "an object") {
    if (!value.is_object()) throw Invalid{where, "expected " + std::string(expected) + ", got " + kindOf(value)};
    return value;
}

const Json& expectArray(const Json& value, const std::string& where, std::string_view expected = "an array") {
    if (!value.is_array()) throw Invalid{where, "expected " + std::string(expected) + ", got " + kindOf(value)};
    return value;
}

// No emptiness check: callers that refuse an empty text, such as panel labels, check it
// themselves.
std::string readText(const Json& value, const std::string& where) {
    if (!value.is_string()) throw Invalid{where, "expected a text, got " + kindOf(value)};
    return value.get<std::string>();
}

bool readBool(const Json& value, const std::string& where) {
    if (!value.is_boolean()) throw Invalid{where, "expected true or false, got " + kindOf(value)};
    return value.get<bool>();
}

// Accepts only values the parser stored as integers within lowest..highest inclusive; a value
// stored as floating point, such as 3.5, is refused with a message from kindOf. An out-of-range
// value is quoted as written, e.g. "1000001 is out of range (1..1000000)".
int readInt(const Json& value, const std::string& where, int lowest, int highest) {
    const std::string range = "(" + std::to_string(lowest) + ".." + std::to_string(highest) + ")";
    if (value.is_number_unsigned() || value.is_number_integer()) {
        // Unsigned values beyond the signed range are out of every range used here.
        const bool huge =
            value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        // Reading as int64 happens only once huge is ruled out; for a huge value the 0 is never
        // compared, since huge alone triggers the error.
        const std::int64_t number = huge ? 0 : value.get<std::int64_t>();
        if (huge || number < lowest || number > highest) {
            throw Invalid{where, value.dump() + " is out of range " + range};
        }
        // The cast keeps the value, because the number lies between two int bounds.
        return static_cast<int>(number);
    }
    throw Invalid{where, "expected an integer, got " + kindOf(value)};
}

// A setting value as the host would hold its text: texts as written, numbers in JSON notation, booleans as 1 or 0.
std::string readSettingText(const Json& value, const std::string& where) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    // dump writes the integer's digits, so 42 becomes "42" and -7 becomes "-7".
    if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
    if (value.is_number_float()) {
        // Refuses a non-finite double, such as one from a literal like 1e400 that overflows,
        // before dump turns it into text.
        if (!std::isfinite(value.get<double>())) throw Invalid{where, "the number is out of range"};
        return value.dump();
    }
    throw Invalid{where, "expected a text, a number or true/false, got " + kindOf(value)};
}

// Keeps the settings in the object's key order, which the ordered Json preserves; a name given
// twice never reaches here because parseStrictJson refuses it. An empty object yields an empty
// vector: the "set" step refuses that, the top-level "settings" accepts it.
std::vector<SettingValue> readSettingValues(const Json& value, const std::string& where) {
    expectObject(value, where, "an object of setting names and values");
    std::vector<SettingValue> values;
    for (const auto& [name, text] : value.items()) {
        if (name.empty()) throw Invalid{where, "a setting name is empty"};
        values.push_back({name, readSettingText(text, childPath(where, name))});
    }
    return values;
}

// Each element gets its own path in messages, e.g. "canvas[1]", and its own limits from the canvas
// size limits.
Vector2 readCanvas(const Json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 2) {
        throw Invalid{
            where, "expected [width, height], got " +
                       (value.is_array() ? "an array of " + std::to_string(value.size()) + " values" : kindOf(value))};
    }
    return Vector2{
        readInt(value[0], elementPath(where, 0), base::kCanvasSizeLimits.leastWidth, base::kCanvasSizeLimits.mostWidth),
        readInt(value[1], elementPath(where, 1), base::kCanvasSizeLimits.leastHeight,
                base::kCanvasSizeLimits.mostHeight)};
}

// "name" and "team" are required, the four counts optional; an absent count keeps core::Player's
// default. The 0..255 bound on team means the cast to uint8_t cannot wrap.
core::Player readPlayer(const Json& value, const std::string& where) {
    expectObject(value, where);
    expectKeys(value, where, {"name", "team", "goals", "assists", "saves", "shots"});
    for (const char* required : {"name", "team"}) {
        if (!value.contains(required)) throw Invalid{where, std::string("missing \"") + required + "\""};
    }
    core::Player player;
    player.name = readText(value["name"], childPath(where, "name"));
    player.team = static_cast<std::uint8_t>(readInt(value["team"], childPath(where, "team"), 0, 255));
    // Shared by the four counts; writes `out` only when the key is present.
    const auto count = [&](const char* key, int& out) {
        if (value.contains(key)) out = readInt(value[key], childPath(where, key), kInt32Min, kInt32Max);
    };
    count("goals", player.goals);
    count("assists", player.assists);
    count("saves", player.saves);
    count("shots", player.shots);
    return player;
}

// Element paths read "players[2]", or "steps[4].players[2]" when the array is a step's.
std::vector<core::Player> readPlayers(const Json& value, const std::string& where) {
    expectArray(value, where, "an array of players");
    std::vector<core::Player> players;
    for (std::size_t i = 0; i < value.size(); ++i) players.push_back(readPlayer(value[i], elementPath(where, i)));
    return players;
}

// The only keys a step may hold, in the order messages list them.
constexpr std::array<std::string_view, 9> kStepKeys = {"event",  "stats", "set",    "online",  "players",
                                                       "frames", "panel", "unload", "snapshot"};

// Lists every alias in core::kGameEvents, then the path form, for the unknown-event message.
std::string eventAliases() {
    std::string out;
    for (const auto& event : core::kGameEvents) out += std::string(event.alias) + ", ";
    return out + "or a \"Function ...\" path";
}

// Reads the steps in order, tracking what each step will find when it runs.
class StepReader {
public:
    // Starts from the top-level players, the array the first step meets; a "players" step replaces
    // it for every later step.
    StepReader(const std::vector<core::Player>& players) : players_(players) {}

    // Checks one step: an object, not empty, only known keys, at most one action key plus an
    // optional "snapshot". Keys are walked in file order, so the message for two actions names
    // them as written. A step holding only "snapshot" leaves step.action empty, and the runner
    // then only takes the snapshot.
    Step read(const Json& value, std::size_t index) {
        const std::string where = stepLabel(index);
        expectObject(value, where);
        // An empty object would pass expectKeys, so it is refused here with the list of keys it
        // could hold.
        if (value.empty()) throw Invalid{where, "empty step (expected one of " + join(kStepKeys) + ")"};
        expectKeys(value, where, kStepKeys);

        Step step;
        step.index = index;
        std::string actionKey;
        // The action is read as the key is met, so a "players" or "unload" step updates the
        // reader's state before the next step is read.
        for (const auto& [key, body] : value.items()) {
            if (key == "snapshot") continue;
            if (!actionKey.empty()) {
                throw Invalid{where, quoteText(actionKey) + " and " + quoteText(key) +
                                         " in one step (one action per step, optionally with \"snapshot\")"};
            }
            actionKey = key;
            step.action = readAction(key, body, childPath(where, key), index);
        }
        // Read after the action, so a step with a bad action reports that first, and its snapshot
        // name is claimed only once the action is valid.
        if (value.contains("snapshot"))
            step.snapshot = readSnapshot(value["snapshot"], childPath(where, "snapshot"), index);
        return step;
    }

private:
    // Dispatches on a key expectKeys has already checked. Two actions change the reader's state:
    // "players" replaces players_, so later "stats" steps resolve names against the new array, and
    // "unload" records its step, so a later "panel" or second "unload" is refused.
    StepAction readAction(const std::string& key, const Json& body, const std::string& where, std::size_t index) {
        if (key == "event") return readEvent(body, where);
        if (key == "stats") return readStats(body, where);
        if (key == "set") {
            SetAction action{readSettingValues(body, where)};
            if (action.values.empty()) throw Invalid{where, "names no setting"};
            return action;
        }
        if (key == "online") return OnlineAction{readBool(body, where)};
        if (key == "players") {
            PlayersAction action{readPlayers(body, where)};
            players_ = action.players;
            return action;
        }
        if (key == "frames") return FramesAction{readInt(body, where, 1, kMostFramesPerStep)};
        if (key == "panel") return readPanel(body, where);
        // "unload" is all that is left: expectKeys has refused everything else.
        if (!body.is_boolean() || !body.get<bool>()) throw Invalid{where, "expected true, got " + kindOf(body)};
        // A second unload is refused, and the message names the step that unloaded first.
        if (unloadedAt_) throw Invalid{where, "the plugin is already unloaded at " + stepLabel(*unloadedAt_)};
        unloadedAt_ = index;
        return UnloadAction{};
    }

    // Keeps both the text as written, which the runner later shows in messages, and the path
    // resolveGameEvent maps it to, which the runner fires.
    EventAction readEvent(const Json& body, const std::string& where) {
        EventAction action;
        action.event = readText(body, where);
        const auto path = core::resolveGameEvent(action.event);
        if (!path)
            throw Invalid{where,
                          "unknown event alias " + quoteText(action.event) + " (expected " + eventAliases() + ")"};
        action.path = std::string(*path);
        return action;
    }

    // Needs "player" and at least one count. Each count is an optional, so the runner changes only
    // the counts given: {"player": 0, "goals": 2} sets goals and leaves the other three as they
    // are.
    StatsAction readStats(const Json& body, const std::string& where) {
        expectObject(body, where);
        expectKeys(body, where, {"player", "goals", "assists", "saves", "shots"});
        if (!body.contains("player")) throw Invalid{where, "missing \"player\""};
        StatsAction action;
        action.playerIndex = resolvePlayer(body["player"], childPath(where, "player"));
        const auto count = [&](const char* key, std::optional<int>& out) {
            if (body.contains(key)) out = readInt(body[key], childPath(where, key), kInt32Min, kInt32Max);
        };
        count("goals", action.goals);
        count("assists", action.assists);
        count("saves", action.saves);
        count("shots", action.shots);
        if (!action.goals && !action.assists && !action.saves && !action.shots) {
            throw Invalid{where, "changes no count (give goals, assists, saves or shots)"};
        }
        return action;
    }

    // Resolves against players_ as it stands at this step. A name must match exactly one player:
    // the loop counts every match, so duplicates are refused instead of taking the first. An index
    // must be below the array's size: with 2 players, index 2 gives "index 2 is out of range (2
    // players at this step)".
    std::size_t resolvePlayer(const Json& ref, const std::string& where) const {
        const std::string roster = std::to_string(players_.size()) + (players_.size() == 1 ? " player" : " players");
        if (ref.is_string()) {
            const auto name = ref.get<std::string>();
            std::optional<std::size_t> found;
            int matches = 0;
            for (std::size_t i = 0; i < players_.size(); ++i) {
                if (players_[i].name != name) continue;
                if (!found) found = i;
                ++matches;
            }
            if (!found) throw Invalid{where, "no player named " + quoteText(name) + " (" + roster + " at this step)"};
            if (matches > 1) {
                throw Invalid{where, std::to_string(matches) + " players are named " + quoteText(name) +
                                         "; name the player by index"};
            }
            return *found;
        }
        if (ref.is_number_integer() || ref.is_number_unsigned()) {
            // The sign is tested first, since reading -1 as uint64_t would wrap to a huge value.
            const bool negative = ref.is_number_integer() && ref.get<std::int64_t>() < 0;
            const auto index = negative ? 0 : ref.get<std::uint64_t>();
            if (negative || index >= players_.size()) {
                throw Invalid{where, "index " + ref.dump() + " is out of range (" + roster + " at this step)"};
            }
            return static_cast<std::size_t>(index);
        }
        throw Invalid{where, "expected a player's name or index, got " + kindOf(ref)};
    }

    // Refused after an unload, checked before the body is looked at. Needs at least one of click,
    // drag or hover; clicks keep array order and drags keep key order.
    PanelAction readPanel(const Json& body, const std::string& where) {
        if (unloadedAt_) throw Invalid{where, "the plugin is unloaded at " + stepLabel(*unloadedAt_)};
        expectObject(body, where);
        expectKeys(body, where, {"click", "drag", "hover"});
        PanelAction action;
        const auto label = [](const Json& value, const std::string& at) {
            std::string text = readText(value, at);
            if (text.empty()) throw Invalid{at, "the widget label is empty"};
            return text;
        };
        if (body.contains("click")) {
            const std::string at = childPath(where, "click");
            const Json& clicks = expectArray(body["click"], at, "an array of widget labels");
            for (std::size_t i = 0; i < clicks.size(); ++i)
                action.clicks.push_back(label(clicks[i], elementPath(at, i)));
        }
        if (body.contains("drag")) {
            const std::string at = childPath(where, "drag");
            expectObject(body["drag"], at, "an object of slider labels and values");
            for (const auto& [name, value] : body["drag"].items()) {
                if (name.empty()) throw Invalid{at, "the widget label is empty"};
                // A drag value may be any int here.
                action.drags.emplace_back(name, readInt(value, childPath(at, name), kInt32Min, kInt32Max));
            }
        }
        if (body.contains("hover")) action.hover = label(body["hover"], childPath(where, "hover"));
        if (action.clicks.empty() && action.drags.empty() && !action.hover) {
            throw Invalid{where, "does nothing (give click, drag or hover)"};
        }
        return action;
    }

    // Refuses names that snapshotNameProblem finds fault with, then claims the name's file key so
    // no two steps write the same file. Names that differ only in case clash, and the message then
    // shows both spellings, e.g. "Goal" against an earlier "goal".
    std::string readSnapshot(const Json& body, const std::string& where, std::size_t index) {
        std::string name = readText(body, where);
        if (const auto problem = snapshotNameProblem(name)) {
            throw Invalid{where, quoteText(name) + " is not a plain file name: " + *problem};
        }
        const auto [taken, fresh] = snapshotSteps_.emplace(snapshotFileKey(name), Taken{name, index});
        if (!fresh) {
            const bool sameText = taken->second.name == name;
            throw Invalid{where, quoteText(name) + " is already taken by " + stepLabel(taken->second.step) +
                                     (sameText ? ""
                                               : " (as " + quoteText(taken->second.name) +
                                                     "; file names may not differ only in case)")};
        }
        return name;
    }

    // The player array the next step will meet.
    std::vector<core::Player> players_;
    // The step that unloaded the plugin, set at most once.
    std::optional<std::size_t> unloadedAt_;
    struct Taken {
        std::string name;
        std::size_t step;
    };
    // The first step to claim each file key, kept for the duplicate message.
    std::map<std::string, Taken> snapshotSteps_;  // by file key
};

// Every top-level key but "steps" is optional; an absent one keeps the Scenario default. Steps are
// read in order through one StepReader built from the top-level players. Frames are summed as
// steps are read, and the first step to pass the limit ends reading: two steps of 600000 frames
// give 1200000 at steps[1], which is refused.
Scenario readRoot(const Json& root, std::string_view source) {
    // An empty `where` makes the message read "name: what" with no place.
    if (!root.is_object()) throw Invalid{"", "the file must hold one JSON object, got " + kindOf(root)};
    expectKeys(root, "", {"canvas", "settings", "online", "players", "steps"});
    Scenario scenario;
    scenario.source = source;
    if (root.contains("canvas")) scenario.canvas = readCanvas(root["canvas"], "canvas");
    if (root.contains("settings")) scenario.settings = readSettingValues(root["settings"], "settings");
    if (root.contains("online")) scenario.online = readBool(root["online"], "online");
    if (root.contains("players")) scenario.players = readPlayers(root["players"], "players");
    if (!root.contains("steps")) throw Invalid{"", "missing \"steps\""};
    const Json& steps = expectArray(root["steps"], "steps", "an array of steps");
    StepReader reader(scenario.players);
    long long frames = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        scenario.steps.push_back(reader.read(steps[i], i));
        const auto& action = scenario.steps.back().action;
        // Only "frames" steps add to the total; other actions and steps with no action add
        // nothing.
        if (const auto* run = action ? std::get_if<FramesAction>(&*action) : nullptr) frames += run->count;
        if (frames > kMostFramesInAll) {
            throw Invalid{"steps", std::to_string(frames) + " frames by steps[" + std::to_string(i) +
                                       "], more than the limit of " + std::to_string(kMostFramesInAll) + " in all"};
        }
    }
    return scenario;
}

}  // namespace

// Two kinds of error: parseStrictJson's already begins with ": " or ":LINE:COLUMN:", so it is
// appended straight to the name; an Invalid becomes "name: where: what", or "name: what" when
// `where` is empty. Only the message name passes through terminalText; the Scenario keeps `source`
// as given.
Result<Scenario> parseScenario(std::string_view text, std::string_view source) {
    const std::string name = base::terminalText(source, false);
    auto root = parseStrictJson(text, kMostNesting);
    if (!root) return Error{name + root.error()};
    try {
        return readRoot(*root, source);
    } catch (const Invalid& invalid) {
        return Error{name + ": " + (invalid.where.empty() ? "" : invalid.where + ": ") + invalid.what};
    }
}

// readWholeFile enforces the size limit, and its error is passed on unchanged.
Result<Scenario> readScenarioFile(const std::filesystem::path& path) {
    auto contents = base::readWholeFile(path, kMostScenarioBytes, "scenario file");
    if (!contents) return Error{contents.error()};
    return parseScenario(*contents, path.string());
}

}  // namespace korvel::scenario
