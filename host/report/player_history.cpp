// Player histories: matches walked oldest first, so the last name and rating seen are the latest.
#include "host/report/player_history.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "host/base/team.h"
#include "host/report/name_match.h"

namespace korvel::report {
namespace {

constexpr std::string_view kPlatformPrefix = "OnlinePlatform_";

}  // namespace

std::string playerKey(const PlayerLine& line) {
    if (line.onlineId == 0) return "name:" + line.name;
    std::string_view platform = line.platform;
    if (platform.starts_with(kPlatformPrefix)) platform.remove_prefix(kPlatformPrefix.size());
    if (platform.empty()) platform = "Unknown";
    return std::string(platform) + ":" + std::to_string(line.onlineId);
}

bool matchesWanted(const PlayerHistory& player, const std::string& wanted) {
    if (player.id == wanted) return true;
    const std::size_t colon = player.id.find(':');
    if (!player.id.starts_with("name:") && player.id.compare(colon + 1, std::string::npos, wanted) == 0) return true;
    return std::any_of(player.names.begin(), player.names.end(),
                       [&](const std::string& name) { return sameName(name, wanted); });
}

std::optional<double> PlayerHistory::meanRating() const {
    if (points.empty()) return std::nullopt;
    double sum = 0;
    for (const RatingPoint& point : points) sum += point.rating;
    return sum / static_cast<double>(points.size());
}

std::optional<float> PlayerHistory::bestRating() const {
    if (points.empty()) return std::nullopt;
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
    for (std::size_t m = matches.size(); m-- > 0;) {
        const MatchRecord& match = matches[m];
        std::set<std::string> seenInMatch;
        for (const PlayerLine& line : match.players) {
            if (line.bot || !base::onPlayingTeam(line.team)) continue;
            // A second line with the same ID in one match is a split-screen guest (or a namesake):
            // a player of their own, told apart by name, then by position.
            const std::string base = playerKey(line);
            std::string id = base;
            if (seenInMatch.contains(id)) id = base + "/" + line.name;
            for (int n = 2; seenInMatch.contains(id); ++n) id = base + "/" + line.name + "#" + std::to_string(n);
            seenInMatch.insert(id);
            auto [found, added] = byId.try_emplace(id, players.size());
            if (added) players.emplace_back().id = id;
            PlayerHistory& player = players[found->second];
            player.name = line.name;
            std::erase(player.names, line.name);
            player.names.push_back(line.name);
            ++player.matches;
            if (match.winner() == line.team) ++player.wins;
            if (line.rated) {
                player.points.push_back({m, line.ratingValue, line.offenseRating, line.defenseRating});
            }
        }
    }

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
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rank[a] != rank[b]) return rank[a] < rank[b];
        if (players[a].matches != players[b].matches) return players[a].matches > players[b].matches;
        if (players[a].name != players[b].name) return readingOrder(players[a].name, players[b].name);
        return players[a].id < players[b].id;
    });
    std::vector<PlayerHistory> sorted;
    sorted.reserve(players.size());
    for (std::size_t i : order) sorted.push_back(std::move(players[i]));
    return sorted;
}

}  // namespace korvel::report
