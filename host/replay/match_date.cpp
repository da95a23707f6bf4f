// Recognises the two stored date shapes digit by digit; anything else counts as undated.
#include "host/replay/match_date.h"

namespace korvel::replay {
namespace {

// True when `text` has a digit wherever `shape` has a 9 and the same character elsewhere.
bool hasShape(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '9' ? !digit : text[i] != shape[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> sortableDate(std::string_view stored) {
    std::string date;
    if (hasShape(stored, "9999-99-99 99-99-99")) {
        date = std::string(stored);
    } else if (hasShape(stored, "9999-99-99:99-99")) {
        // Appended piece by piece: GCC 12's -Warray-bounds misfires on the chain of operator+.
        date = stored.substr(0, 10);
        date += ' ';
        date += stored.substr(11);
        date += "-00";
    } else {
        return std::nullopt;
    }
    date[13] = ':';
    date[16] = ':';
    return date;
}

std::string shownDate(std::string_view stored) {
    if (const std::optional<std::string> date = sortableDate(stored)) return date->substr(0, 16);
    return stored.empty() ? std::string("undated") : std::string(stored);
}

std::string shownDay(std::string_view stored) {
    if (const std::optional<std::string> date = sortableDate(stored)) return date->substr(0, 10);
    return shownDate(stored);
}

}  // namespace korvel::replay
