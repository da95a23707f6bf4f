// JSON syntax for scenario files: the parse, a key repeated in one object, nesting, and where the
// parser stopped, as line and column.
#include "host/scenario/scenario_json.h"

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "host/base/terminal_text.h"

namespace korvel::scenario {

namespace {

std::string quoteText(std::string_view text) { return base::terminalText(text, true); }

// Tracks where the parser is, to name the first key that appears twice in one object: JSON readers
// differ on which copy wins, so a repeated key is refused rather than silently dropping a value. It
// also stops the parse past the nesting bound. A level keeps its own key and count only; the path is
// built when a message needs it, so memory stays linear in the file.
class DuplicateKeyFinder {
public:
    explicit DuplicateKeyFinder(int mostNesting) : mostNesting_(mostNesting) {}

    bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                if (levels_.size() == static_cast<std::size_t>(mostNesting_)) {
                    throw Invalid{path(levels_.size()),
                                  "nested deeper than " + std::to_string(mostNesting_) + " levels"};
                }
                levels_.push_back(Level{event == Json::parse_event_t::array_start, {}, {}, 0});
                break;
            case Json::parse_event_t::key: {
                Level& level = levels_.back();
                level.key = parsed.get<std::string>();
                if (!level.keys.insert(level.key).second && !duplicate_) {
                    duplicate_ =
                        Invalid{path(levels_.size() - 1), "the key " + quoteText(level.key) + " appears twice"};
                }
                break;
            }
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                levels_.pop_back();
                valueDone();
                break;
            case Json::parse_event_t::value: valueDone(); break;
        }
        return true;
    }

    const std::optional<Invalid>& duplicate() const { return duplicate_; }

private:
    struct Level {
        bool array;
        std::set<std::string> keys;
        std::string key;    // the object's key being read
        std::size_t count;  // elements finished so far, for arrays
    };

    // The path of the value the first `depth` levels lead to.
    std::string path(std::size_t depth) const {
        std::string where;
        for (std::size_t i = 0; i < depth; ++i) {
            const Level& level = levels_[i];
            where = level.array ? elementPath(where, level.count) : childPath(where, level.key);
        }
        return where;
    }

    void valueDone() {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().count;
    }

    int mostNesting_;
    std::vector<Level> levels_;
    std::optional<Invalid> duplicate_;
};

// "3:14" for the byte the parser stopped at (1-based, as the parser counts it).
std::string lineAndColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t column = 0;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column + 1);
}

// The parser's own explanation, without its prefix and position.
std::string parseProblem(const Json::exception& error) {
    std::string message = error.what();
    const auto column = message.find(", column ");
    if (column != std::string::npos) {
        const auto colon = message.find(": ", column);
        if (colon != std::string::npos) return message.substr(colon + 2);
    }
    const auto bracket = message.find("] ");
    // The parser quotes what it read, which may hold any byte.
    return base::terminalText(bracket == std::string::npos ? message : message.substr(bracket + 2), false);
}

}  // namespace

// Keys are the file's text: made safe to print as they join the path.
std::string childPath(const std::string& where, std::string_view key) {
    const std::string shown = base::terminalText(key, false);
    return where.empty() ? shown : where + "." + shown;
}

std::string elementPath(const std::string& where, std::size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

Result<Json> parseStrictJson(std::string_view text, int mostNesting) {
    DuplicateKeyFinder finder(mostNesting);
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), std::ref(finder));
    } catch (const Invalid& invalid) {
        return Error{": " + (invalid.where.empty() ? "" : invalid.where + ": ") + invalid.what};
    } catch (const Json::parse_error& error) {
        return Error{":" + lineAndColumn(text, error.byte) + ": malformed JSON: " + parseProblem(error)};
    } catch (const Json::out_of_range& error) {
        // A number beyond a double's range; the parser gives no position for it.
        return Error{": malformed JSON: " + parseProblem(error)};
    }
    if (const auto& duplicate = finder.duplicate()) {
        return Error{": " + (duplicate->where.empty() ? "" : duplicate->where + ": ") + duplicate->what};
    }
    return root;
}

}  // namespace korvel::scenario
