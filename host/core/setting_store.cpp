// Setting variables held by the host, with their text-to-number rules.
#include "host/core/setting_store.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace korvel::core {

namespace {

// Only space, tab, newline and carriage return are trimmed; any other character, a form feed for
// one, stays and makes the text not a number.
std::string_view trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Every derived value comes from the one parsed double: "2.7" gives float 2.7, int 2, bool true;
// "0.4" gives int 0 but bool true; "abc" keeps its text and reads 0, 0, false.
void applyText(Setting& setting, std::string_view text) {
    setting.text.assign(text);
    const double number = parseSettingNumber(text);
    setting.floatValue = toSinglePrecision(number);
    setting.intValue = saturatingInt(number);
    setting.boolValue = number != 0.0;
}

}  // namespace

double parseSettingNumber(std::string_view text) {
    text = trim(text);
    // from_chars rejects a leading plus, so one is stripped here: "+5" gives 5, "+-5" gives 0, and
    // "++5" fails in from_chars and gives 0.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes a minus of its own; one sign is all a number has.
        if (!text.empty() && text.front() == '-') return 0.0;
    }
    double value = 0.0;
    // Default general format: decimal or exponent form, also inf and nan, with no hex prefix.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "1e400" gives +infinity and "1e-400" gives 0 through strtod, which needs the NUL-terminated
    // copy.
    if (error == std::errc::result_out_of_range && end == text.data() + text.size()) {
        // A well-formed number beyond double's range: strtod gives the signed infinity or zero.
        const std::string copy(text);
        return std::strtod(copy.c_str(), nullptr);
    }
    // Empty text and trailing characters, as in "5abc", both read 0.
    if (error != std::errc{} || end != text.data() + text.size()) return 0.0;
    return value;
}

int saturatingInt(double value) {
    if (std::isnan(value)) return 0;
    // 2147483647.0 is INT_MAX exactly, so values from there up saturate; inside the range the cast
    // truncates toward zero, -2.9 giving -2.
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float toSinglePrecision(double value) {
    // Round to nearest as IEEE does: a value overflows only from halfway between the largest float
    // and 2^128 (a tie goes to the even neighbour, infinity); below that it rounds to the largest float.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    constexpr double kOverflowsFrom = 0x1.ffffffp127;  // 2^128 - 2^103
    const double magnitude = std::fabs(value);
    const float sign = std::signbit(value) ? -1.0F : 1.0F;
    // NaN fails both comparisons and is cast through as NaN.
    if (magnitude >= kOverflowsFrom) return sign * std::numeric_limits<float>::infinity();
    if (magnitude > kFloatMax) return sign * std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

// The copied map has nodes of its own; keeping the other store's index would point into that
// store, so the index is rebuilt over this one.
SettingStore::SettingStore(const SettingStore& other) : settings_(other.settings_) { rebuildIndex(); }

SettingStore& SettingStore::operator=(const SettingStore& other) {
    if (this != &other) {
        settings_ = other.settings_;
        rebuildIndex();
    }
    return *this;
}

void SettingStore::rebuildIndex() {
    index_.clear();
    // Each key views its map node's own name string; std::map nodes never move, so keys and
    // pointers stay valid until that setting is erased.
    for (auto& [name, setting] : settings_) index_.emplace(std::string_view(name), &setting);
}

Setting& SettingStore::insert(std::string_view name) {
    // Only called when findAny found nothing; if the index insertion throws, the map entry is
    // erased so map and index stay in step.
    auto it = settings_.emplace(std::string(name), Setting{}).first;
    try {
        index_.emplace(std::string_view(it->first), &it->second);
    } catch (...) {
        settings_.erase(it);
        throw;
    }
    // The name is written only once both containers hold the entry.
    it->second.name.assign(name);
    return it->second;
}

Setting& SettingStore::registerSetting(std::string_view name, std::string_view defaultText,
                                       std::string_view description, const SettingFlags& flags) {
    // A setting already held keeps its text and numbers; only the describing fields and flags
    // change, and a second registration overwrites them with the latest.
    Setting* found = findAny(name);
    const bool held = found != nullptr;
    Setting& setting = held ? *found : insert(name);
    setting.name.assign(name);
    setting.defaultText.assign(defaultText);
    setting.description.assign(description);
    setting.flags = flags;
    if (!held) applyText(setting, defaultText);
    setting.registered = true;
    return setting;
}

Setting& SettingStore::supply(std::string_view name, std::string_view text) {
    Setting* found = findAny(name);
    Setting& setting = found != nullptr ? *found : insert(name);
    // Supplying never sets registered, so find cannot see a supplied-only setting until
    // registerSetting runs.
    applyText(setting, text);
    return setting;
}

void SettingStore::setInt(Setting& setting, int value) {
    setting.text = std::to_string(value);
    // Above 2^24 the float may round: 16777217 becomes 16777216.0f.
    setting.floatValue = static_cast<float>(value);
    setting.intValue = value;
    setting.boolValue = value != 0;
}

// Text set here follows the same parsing rules as supplied text.
void SettingStore::setText(Setting& setting, std::string_view text) { applyText(setting, text); }

Setting* SettingStore::find(std::string_view name) {
    Setting* setting = findAny(name);
    return setting != nullptr && setting->registered ? setting : nullptr;
}

// Reads the index directly, since findAny is non-const.
const Setting* SettingStore::find(std::string_view name) const {
    const auto it = index_.find(name);
    return it != index_.end() && it->second->registered ? it->second : nullptr;
}

Setting* SettingStore::findAny(std::string_view name) {
    const auto it = index_.find(name);
    return it != index_.end() ? it->second : nullptr;
}

std::vector<const Setting*> SettingStore::all() const {
    std::vector<const Setting*> list;
    // std::map order, so sorted by name with std::less; unregistered settings are included.
    for (const auto& [name, setting] : settings_) list.push_back(&setting);
    return list;
}

}  // namespace korvel::core
