// Platform words are the same for the header's enumeration and the stream's system numbers, so a person
// read from either gives one text.
#include "host/replay/person_id.h"

#include <array>
#include <utility>

namespace korvel::replay {
namespace {

constexpr std::string_view kPlatformPrefix = "OnlinePlatform_";

}  // namespace

// An ID of 0 gives an empty account, so known() is false. Otherwise the "OnlinePlatform_" prefix
// is dropped and the header's own words are mapped to the stream's words. For example,
// "OnlinePlatform_Dingo" with 42 gives {"Xbox", "42", 0}. A header account always has seat 0.
OnlineAccount headerAccount(std::string_view platform, std::uint64_t onlineId) {
    if (onlineId == 0) return {};
    if (platform.starts_with(kPlatformPrefix)) platform.remove_prefix(kPlatformPrefix.size());
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kWords{{
        {"PS4", "PlayStation"},
        {"Dingo", "Xbox"},
        {"NNX", "Switch"},
    }};
    for (const auto& [stored, word] : kWords)
        if (platform == stored) platform = word;
    // A prefix with nothing after it, or an empty enumeration, still gives a known account, under
    // "Unknown".
    if (platform.empty()) platform = "Unknown";
    return {std::string(platform), std::to_string(onlineId), 0};
}

// Numbers 3 and 8 to 10 also fall to the empty word.
std::string_view streamPlatform(std::uint8_t system) {
    switch (system) {
        case 1: return "Steam";
        case 2: return "PlayStation";
        case 4: return "Xbox";
        case 5: return "QQ";
        case 6:
        case 7: return "Switch";
        case 11: return "Epic";
        default: return {};
    }
}

// A seat of 0 adds no suffix, so {"Steam", "7", 0} gives "Steam:7" and seat 2 gives "Steam:7/2".
std::string PersonId::text() const {
    if (hasAccount()) {
        std::string text = account.platform + ":" + account.id;
        if (account.seat != 0) text += "/" + std::to_string(account.seat);
        return text;
    }
    return "name:" + name + "@" + std::to_string(team);
}

bool PersonId::operator==(const PersonId& other) const { return (*this <=> other) == std::strong_ordering::equal; }

// Every person with an account orders before every person without one. Accounts compare on
// platform, id and seat only, ignoring name and team.
std::strong_ordering PersonId::operator<=>(const PersonId& other) const {
    if (hasAccount() != other.hasAccount())
        return hasAccount() ? std::strong_ordering::less : std::strong_ordering::greater;
    if (hasAccount()) return account <=> other.account;
    if (const auto byName = name <=> other.name; byName != 0) return byName;
    return team <=> other.team;
}

PersonId personId(const OnlineAccount& account, std::string_view name, std::int32_t team) {
    // Name and team are dropped for a known account, so one account seen under two names is one
    // person.
    if (account.known()) return {account, {}, -1};
    return {{}, std::string(name), team};
}

}  // namespace korvel::replay
