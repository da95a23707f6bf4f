// Adds the stream's players to the header's, never replacing a count the header has.
#include "host/replay/stats_completion.h"

#include <algorithm>

#include "host/replay/match_file.h"

namespace korvel::replay {

// Every count is copied from the player's last state in the stream, and hasScore is set
// unconditionally because that state always holds a score value.
PlayerStats statsFromStream(const TimelinePlayerState& state, const OnlineAccount& account) {
    PlayerStats stats;
    stats.name = state.name;
    stats.team = state.team;
    stats.goals = state.goals;
    stats.assists = state.assists;
    stats.saves = state.saves;
    stats.shots = state.shots;
    stats.score = state.score;
    stats.hasScore = true;
    stats.bot = state.bot;
    stats.account = account;
    return stats;
}

// The return after the switch is reached only for a value outside the three enumerators, which is
// then named as header-only.
std::string_view statsSourceName(StatsSource source) {
    switch (source) {
        case StatsSource::Complete: return "complete";
        case StatsSource::CompletedFromStream: return "completed-from-stream";
        case StatsSource::HeaderOnly: return "header-only";
    }
    return "header-only";
}

// Only the reason is set; the defaults leave the source HeaderOnly, allFromStream false and
// addedPlayers empty.
StatsCompletion headerOnly(std::string reason) {
    StatsCompletion completion;
    completion.reason = std::move(reason);
    return completion;
}

// The three early returns leave `read` untouched. They are checked in this order: an unreadable
// header, then a stream that stopped (its error already names frame and bit), then a stream with
// zero frames.
StatsCompletion completeFromStream(ReplayReadResult& read, const StreamDecodeResult& stream) {
    if (!read.readable()) return headerOnly("the header cannot be read");
    if (!stream.complete) return headerOnly(stream.error);
    if (stream.framesExpected == 0) return headerOnly("the file holds no network stream frames");

    StatsCompletion completion;
    MatchStats& stats = read.stats;
    // A name the header lists is the header's to count; spectators and players who never got to a
    // team are not added.
    const std::size_t headerPlayers = stats.hasPlayerStats ? stats.players.size() : 0;
    // headerPlayers is fixed before the loop, so only the header's own lines are matched by name.
    // Two stream players sharing a name the header lacks are both added.
    for (const TimelinePlayer& player : stream.timeline.players) {
        if (player.last.team < 0) continue;
        const auto sameName = [&](const PlayerStats& header) { return header.name == player.last.name; };
        const auto headerBegin = stats.players.begin();
        // headerEnd is recomputed on each pass because push_back below may reallocate and
        // invalidate earlier iterators.
        const auto headerEnd = headerBegin + static_cast<std::ptrdiff_t>(headerPlayers);
        // A name match means the header already counts this player, so the stream's counts for it
        // are dropped and at most its account is taken.
        if (std::any_of(headerBegin, headerEnd, sameName)) {
            // The header has no ID for Epic accounts, nor a guest's seat; the stream has both. Of two
            // lines with one name, the one with the stream's account, else one without any, takes it.
            auto listed = std::find_if(headerBegin, headerEnd, [&](const PlayerStats& header) {
                return sameName(header) && header.account.platform == player.account.platform &&
                       header.account.id == player.account.id;
            });
            // No line has both this name and this account, so the first line with the name and no
            // known account is tried instead.
            if (listed == headerEnd) {
                listed = std::find_if(headerBegin, headerEnd, [&](const PlayerStats& header) {
                    return sameName(header) && !header.account.known();
                });
            }
            // Nothing changes when no line qualifies or the stream's account is not known. A known
            // account never overwrites a line whose account matched exactly, since it is the same
            // account.
            if (listed != headerEnd && player.account.known()) listed->account = player.account;
            continue;
        }
        // Added lines come after all header lines, in stream order, and their names are recorded
        // as they are added.
        stats.players.push_back(statsFromStream(player.last, player.account));
        completion.addedPlayers.push_back(player.last.name);
    }
    // Without header statistics, every line came from the stream, and so do both team scores.
    if (!stats.hasPlayerStats) {
        completion.allFromStream = true;
        stats.team0Score = stream.timeline.finalScore[0];
        stats.team1Score = stream.timeline.finalScore[1];
    }
    // Status becomes Ok only once there are players. A NoStats header whose stream finds no one on
    // a team keeps NoStats, yet its source is still CompletedFromStream through allFromStream.
    if (!stats.players.empty()) {
        stats.hasPlayerStats = true;
        read.status = ReplayStatus::Ok;
    }
    // Complete is chosen only when the header had statistics and the stream added no one.
    completion.source = completion.allFromStream || !completion.addedPlayers.empty() ? StatsSource::CompletedFromStream
                                                                                     : StatsSource::Complete;
    return completion;
}

// Without the stream, only the header is read; people and timeline stay empty.
CompletedStats readCompletedStats(const std::filesystem::path& path, const ReadOptions& options, bool useStream) {
    CompletedStats result;
    if (!useStream) {
        result.read = readReplayHeaderFile(path, options);
        result.completion = headerOnly("the stream was not read (--header-only)");
        return result;
    }
    return completedFromMatch(readMatchFile(path, options));
}

// `people` must be taken before the timeline is moved out on the next line, since matchPeople
// reads match.stream.timeline. A timeline from a stream that stopped part way is not kept.
CompletedStats completedFromMatch(MatchFile match) {
    CompletedStats result;
    result.read = std::move(match.header);
    result.completion = completeFromStream(result.read, match.stream);
    if (result.completion.source != StatsSource::HeaderOnly) result.people = matchPeople(match.stream.timeline);
    if (match.stream.complete) result.timeline = std::move(match.stream.timeline);
    return result;
}

}  // namespace korvel::replay
