// The player is found before the ratings: asked for first, otherwise most matches in the latest session.
#include "host/report/session_view.h"

#include <map>

namespace korvel::report {
namespace {

// The first player marked named is taken even if absent from the latest session. Otherwise the
// count of points in the latest session decides.
const PlayerHistory* choosePlayer(const MatchReport& report) {
    for (const PlayerHistory& player : report.players)
        if (player.named) return &player;
    if (report.sessions.empty()) return nullptr;
    std::vector<bool> inLatest(report.matches.size(), false);
    // This is a lookup from match index to whether the match belongs to the latest session.
    for (std::size_t match : report.sessions.back().matches) inLatest[match] = true;
    const PlayerHistory* best = nullptr;
    std::size_t bestCount = 0;
    for (const PlayerHistory& player : report.players) {  // most matches overall first, so ties keep that order
        std::size_t count = 0;
        for (const RatingPoint& point : player.points) count += inLatest[point.match] ? 1 : 0;
        // Strict greater-than keeps the earlier player on ties. A player with no point in the
        // latest session is never picked, so the result stays null if nobody played there.
        if (count > bestCount) {
            best = &player;
            bestCount = count;
        }
    }
    return best;
}

}  // namespace

SessionView sessionView(const MatchReport& report) {
    SessionView view;
    view.player = choosePlayer(report);
    std::map<std::size_t, float> ratingOf;  // match index to the player's rating
    if (view.player != nullptr)
        for (const RatingPoint& point : view.player->points) ratingOf[point.match] = point.rating;
    double total = 0;
    std::size_t rated = 0;
    for (const MatchSession& session : report.sessions) {
        SessionRatings& ratings = view.sessions.emplace_back();
        double sum = 0;
        std::size_t count = 0;
        for (std::size_t match : session.matches) {
            const auto found = ratingOf.find(match);
            // An unrated match still gets an empty entry, keeping ratings aligned index for index
            // with session.matches.
            if (found == ratingOf.end()) {
                ratings.ratings.emplace_back();
                continue;
            }
            ratings.ratings.emplace_back(found->second);
            sum += found->second;
            ++count;
        }
        if (count > 0) ratings.mean = sum / static_cast<double>(count);
        // The overall mean weights every rated match equally, not every session. Sessions rated
        // 40, 60 and 80 give 60 overall, not the mean of the session means, 65.
        total += sum;
        rated += count;
    }
    if (rated > 0) view.overallMean = total / static_cast<double>(rated);
    return view;
}

}  // namespace korvel::report
