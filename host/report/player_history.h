// Each person's matches across the report: one with an account is one person in every match; one without
// is a person of one match.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/replay/person_id.h"
#include "host/report/match_record.h"

namespace korvel::report {

struct RatingPoint {
    std::size_t match = 0;    // index into the matches the history was built from
    float rating = 0;         // 0..100
    float offenseRating = 0;  // 0..100
    float defenseRating = 0;  // 0..100
};

struct PlayerHistory {
    std::string id;  // playerKey: "Steam:76561198000000000", or "name:NAME@TEAM/match-N" without an ID
    replay::PersonId person;
    std::string name;                 // the latest name
    std::vector<std::string> names;   // every name seen, latest last
    std::size_t matches = 0;          // matches played on team 0 or 1
    std::size_t latestMatch = 0;      // index of the newest of them
    std::int32_t latestTeam = -1;     // the team in it
    std::size_t wins = 0;             // of those, won by the player's team
    std::vector<RatingPoint> points;  // rated matches, oldest first
    bool named = false;               // asked for by the user: listed first, chart open

    std::optional<double> meanRating() const;
    std::optional<float> bestRating() const;
    std::optional<float> latestRating() const;
};

// The person of a line in the `match`th match of a list (0 the first): the account's text for one with an
// account, the same in every match; "name:NAME@TEAM/match-N" (N = match + 1) without one, so that a player
// without an ID is never joined to another match's player of that name.
std::string playerKey(const PlayerLine& line, std::size_t match);

// True when `wanted` names the person: their ID ("Steam:7656..."), the account's number or text after its
// colon, or any of `names` they played under, without regard to case.
bool namesPerson(std::string_view wanted, const replay::PersonId& person, const std::vector<std::string>& names);

// The same for a player of the report, whose key (for one without an ID) also names them.
bool matchesWanted(const PlayerHistory& player, std::string_view wanted);

// The players of `matches` (newest first, as the page lists them), bots and spectators left out.
// Players matching a `wanted` text (an ID, its number, or a name) come first in that order; then by
// matches played, most first, then by name, then the newest match first.
std::vector<PlayerHistory> buildPlayerHistories(const std::vector<MatchRecord>& matches,
                                                const std::vector<std::string>& wanted);

}  // namespace korvel::report
