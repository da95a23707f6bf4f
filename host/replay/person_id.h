// Who a player is: their platform and online account where the file has one (header or stream), else
// their name and team, which tell players apart within one match only.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvel::replay {

// A platform's account as the game names it in a match file. Bots, offline guests and (in headers) Epic
// accounts have none.
struct OnlineAccount {
    std::string platform;   // "Steam", "PlayStation", "Xbox", "Switch", "Epic", "QQ", or the file's own word
    std::string id;         // decimal digits, or an Epic account's text; empty: no account
    std::uint8_t seat = 0;  // split-screen seat on the account: 0 the holder, 1.. a guest on the same console

    bool known() const { return !id.empty(); }
    auto operator<=>(const OnlineAccount&) const = default;
};

// The header's Platform enumeration ("OnlinePlatform_PS4") and OnlineID; no account when the ID is 0.
OnlineAccount headerAccount(std::string_view platform, std::uint64_t onlineId);

// The platform word of a stream player id's system number (1 Steam, 2 PlayStation, 4 Xbox, 5 QQ,
// 6 and 7 Switch, 11 Epic); empty for 0 (split-screen or none) and numbers the game does not use.
std::string_view streamPlatform(std::uint8_t system);

// One person: equal accounts are the same person in any match; without an account, the same name and
// team in the same match (a player who left and came back), and no one in another match.
struct PersonId {
    OnlineAccount account;
    std::string name;        // without an account: the name in this match
    std::int32_t team = -1;  // without an account: the team in this match (0 blue, 1 orange)

    bool hasAccount() const { return account.known(); }

    // "Steam:76561198000000000", "Steam:76561198000000000/1" for a guest's seat, "Epic:8f3c…";
    // without an account "name:NAME@0" (the team after the last @), meaningful within its match only.
    std::string text() const;

    bool operator==(const PersonId& other) const;
    std::strong_ordering operator<=>(const PersonId& other) const;
};

// The person behind a line with `account` (possibly unknown), `name` and `team`.
PersonId personId(const OnlineAccount& account, std::string_view name, std::int32_t team);

}  // namespace korvel::replay
