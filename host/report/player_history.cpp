// Player histories: matches walked oldest first, so the last name and rating seen are the latest.
#include "host/report/player_history.h"

#include <algorithm>
#include <map>
#include <set>

#include "host/base/team.h"
#include "host/report/name_match.h"

namespace korvel::report {

// With an account, the key ignores `match`, so every match's lines of that person share one
// history. Without one, the suffix makes the key unique to the match: index 2 gives "/match-3".
std::string playerKey(const PlayerLine& line, std::size_t match) {
    const replay::PersonId person = line.person();
    if (person.hasAccount()) return person.text();
    return person.text() + "/match-" + std::to_string(match + 1);
}

bool namesPerson(std::string_view wanted, const replay::PersonId& person, const std::vector<std::string>& names) {
    // Only a person with an account can be named by ID, either by the full text or by the
    // account's id alone; anyone else is found only through their names.
    if (person.hasAccount() && (person.text() == wanted || person.account.id == wanted)) return true;
    // Any name from the history counts, not just the latest, so an old name still finds a player
    // who has since been renamed.
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return sameName(name, wanted); });
}

// The key is tried first. For a player without an account, the key contains "/match-N", so only
// text equal to the whole key picks that player by key.
bool matchesWanted(const PlayerHistory& player, std::string_view wanted) {
    return player.id == wanted || namesPerson(wanted, player.person, player.names);
}

std::optional<double> PlayerHistory::meanRating() const {
    // With no rated matches there is no mean, so this returns nothing rather than dividing by
    // zero.
    if (points.empty()) return std::nullopt;
    double sum = 0;
    for (const RatingPoint& point : points) sum += point.rating;
    return sum / static_cast<double>(points.size());
}

std::optional<float> PlayerHistory::bestRating() const {
    if (points.empty()) return std::nullopt;
    // The best is seeded with the first point instead of 0, so the result is always one of the
    // actual ratings.
    float best = points.front().rating;
    for (const RatingPoint& point : points) best = std::max(best, point.rating);
    return best;
}

std::optional<float> PlayerHistory::latestRating() const {
    if (points.empty()) return std::nullopt;
    return points.back().rating;
}

std::vector<PlayerHistory> buildPlayerHistories(const std::vector<MatchRecord>& matches,
                                                const std::vector<std::string>& wanted) {
    std::vector<PlayerHistory> players;
    std::map<std::string, std::size_t, std::less<>> byId;
    // Indices run from the last down to 0. The list is newest first, so this walks oldest first,
    // and each later overwrite of name, latestMatch and latestTeam leaves the newest values. The
    // `m-- > 0` test avoids unsigned wrap: for 3 matches it visits 2, 1, 0.
    for (std::size_t m = matches.size(); m-- > 0;) {
        const MatchRecord& match = matches[m];
        // This set is cleared for each match, so "again" means only a second line of the same
        // person within this match.
        std::set<std::string> seenInMatch;
        for (const PlayerLine& line : match.players) {
            if (line.bot || !base::onPlayingTeam(line.team)) continue;
            std::string id = playerKey(line, m);
            // try_emplace stores players.size() only for a new key; that is exactly the slot the
            // emplace_back below fills.
            auto [found, added] = byId.try_emplace(id, players.size());
            if (added) {
                players.emplace_back().id = id;
                players.back().person = line.person();
            }
            PlayerHistory& player = players[found->second];
            player.name = line.name;
            // Because the walk runs downward, the last value written is the smallest index, which
            // is the newest match.
            player.latestMatch = m;
            player.latestTeam = line.team;
            // Erasing before the push keeps each name once and moves a name that was used again to
            // the end: names {A, B} followed by A become {B, A}.
            std::erase(player.names, line.name);
            player.names.push_back(line.name);
            // One person on two lines of a match (who left and came back) played it once; the later
            // line's rating stands.
            const bool again = !seenInMatch.insert(std::move(id)).second;
            // Matches and wins count only the first line of the person in this match, so a player
            // who left and rejoined is not counted twice.
            if (!again) {
                ++player.matches;
                if (match.winner() == line.team) ++player.wins;
            }
            if (line.rated) {
                const RatingPoint point{m, line.ratingValue, line.offenseRating, line.defenseRating};
                // Points are pushed oldest first. A second line in the same match replaces that
                // match's point instead of adding another, so each match keeps at most one point.
                if (again && !player.points.empty() && player.points.back().match == m)
                    player.points.back() = point;
                else
                    player.points.push_back(point);
            }
        }
    }

    // Unmatched players get rank wanted.size(), which places them after every wanted text. The
    // break below means the first matching wanted text decides a player's rank.
    std::vector<std::size_t> rank(players.size(), wanted.size());
    for (std::size_t p = 0; p < players.size(); ++p) {
        for (std::size_t w = 0; w < wanted.size(); ++w) {
            if (!matchesWanted(players[p], wanted[w])) continue;
            rank[p] = w;
            players[p].named = true;
            break;
        }
    }
    std::vector<std::size_t> order(players.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The sort is done on indices so the histories are moved only once. For wanted {"alice"},
    // alice ranks 0 and everyone else ranks 1; within a rank, more matches come first, then names
    // by readingOrder.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rank[a] != rank[b]) return rank[a] < rank[b];
        if (players[a].matches != players[b].matches) return players[a].matches > players[b].matches;
        if (players[a].name != players[b].name) return readingOrder(players[a].name, players[b].name);
        // A smaller index is a newer match, so on a tie the player seen more recently comes first.
        if (players[a].latestMatch != players[b].latestMatch) return players[a].latestMatch < players[b].latestMatch;
        // Keys are unique through byId, so this last tie-break makes the order total.
        return players[a].id < players[b].id;
    });
    std::vector<PlayerHistory> sorted;
    sorted.reserve(players.size());
    for (std::size_t i : order) sorted.push_back(std::move(players[i]));
    return sorted;
}

}  // namespace korvel::report
