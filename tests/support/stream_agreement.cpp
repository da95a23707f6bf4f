// Pairs header players with stream players by name and explains each difference or calls it unexplained.
#include "tests/support/stream_agreement.h"

#include <array>
#include <cstdlib>

namespace korvel::test {

using namespace korvel::replay;
namespace {

bool countsEqual(const PlayerStats& header, const TimelinePlayerState& stream) {
    // Team and score are not compared here; classify checks them on their own.
    return header.goals == stream.goals && header.assists == stream.assists && header.saves == stream.saves &&
           header.shots == stream.shots;
}

// One more of each count at most, and never fewer: what a goal, its assist and its shot add.
bool oneGoalAhead(const PlayerStats& header, const TimelinePlayerState& stream) {
    // Each header count may equal the stream's or be exactly one more: 3 against 2 passes, 4 or 1
    // against 2 fails. The score must be strictly higher.
    const auto ahead = [](std::int32_t h, std::int32_t s) { return h == s || h == s + 1; };
    return ahead(header.goals, stream.goals) && ahead(header.assists, stream.assists) &&
           ahead(header.saves, stream.saves) && ahead(header.shots, stream.shots) && header.score > stream.score;
}

HeaderDifference classify(const PlayerStats& header, const TimelinePlayerState& stream, bool endsAtGoal) {
    // A different team always ends as Unexplained.
    const bool sameTeam = header.team == stream.team;
    if (sameTeam && countsEqual(header, stream)) {
        if (header.score == stream.score) return HeaderDifference::None;
        // With equal counts, a header score 100 or 50 above the stream's is the bonus: 720 or 670
        // against 620.
        if (header.score == stream.score + 100 || header.score == stream.score + 50) {
            return HeaderDifference::EndOfMatchBonus;
        }
    }
    if (sameTeam && endsAtGoal && oneGoalAhead(header, stream)) return HeaderDifference::EndsAtGoal;
    return HeaderDifference::Unexplained;
}

StreamOnlyState stateOf(const TimelinePlayer& player) {
    // Checked in this order, so a closed actor that never had a team reports NeverOnTeam.
    if (player.last.team < 0) return StreamOnlyState::NeverOnTeam;
    if (player.closedFrame) return StreamOnlyState::LeftClosed;
    if (!player.last.present) return StreamOnlyState::LeftTeam;
    return StreamOnlyState::Present;
}

}  // namespace

std::string_view headerDifferenceName(HeaderDifference difference) {
    switch (difference) {
        case HeaderDifference::None: return "exact";
        case HeaderDifference::EndOfMatchBonus: return "end-of-match bonus";
        case HeaderDifference::EndsAtGoal: return "ends at a goal";
        case HeaderDifference::NotInStream: return "not in stream";
        case HeaderDifference::Unexplained: return "unexplained";
    }
    // Reached only for a value that matches no enumerator.
    return "unexplained";
}

std::string_view streamOnlyStateName(StreamOnlyState state) {
    switch (state) {
        case StreamOnlyState::Present: return "present";
        case StreamOnlyState::LeftTeam: return "left team";
        case StreamOnlyState::LeftClosed: return "left (actor closed)";
        case StreamOnlyState::NeverOnTeam: return "never on a team";
    }
    return "present";
}

std::vector<HeaderGoal> headerGoals(const PropertyList& properties) {
    std::vector<HeaderGoal> goals;
    const Property* log = properties.find("Goals");
    // A missing Goals property, or one that is not an array, gives no goals.
    if (!log) return goals;
    const auto* entries = log->get<ArrayValue>();
    if (!entries) return goals;
    for (const PropertyList& entry : *entries) {
        HeaderGoal goal;
        // An entry without frame or PlayerTeam, or with another value type, keeps HeaderGoal's
        // default for it.
        if (const Property* frame = entry.find("frame")) {
            if (const auto* value = frame->get<std::int32_t>()) goal.frame = *value;
        }
        if (const Property* team = entry.find("PlayerTeam")) {
            if (const auto* value = team->get<std::int32_t>()) goal.team = *value;
        }
        goals.push_back(goal);
    }
    return goals;
}

StreamAgreement compareWithHeader(const MatchStats& stats, const std::vector<HeaderGoal>& goals,
                                  const MatchTimeline& timeline, std::uint32_t framesExpected) {
    StreamAgreement agreement;
    // The match ends at a goal when the last logged goal is at or past the expected frame count:
    // 9000 frames and a last goal at frame 9000. With 0 frames expected it never does.
    agreement.endsAtGoal =
        !goals.empty() && framesExpected > 0 && goals.back().frame >= static_cast<std::int32_t>(framesExpected);

    // Marks stream players already taken, so two header players with the same name cannot share
    // one.
    std::vector<bool> paired(timeline.players.size(), false);
    for (std::size_t h = 0; h < stats.players.size(); ++h) {
        const PlayerStats& header = stats.players[h];
        // Same name; prefer the same last team, then one still connected at the end.
        std::optional<std::size_t> best;
        int bestRank = -1;
        for (std::size_t s = 0; s < timeline.players.size(); ++s) {
            const TimelinePlayer& player = timeline.players[s];
            if (paired[s] || player.last.name != header.name) continue;
            // Same team scores 2 and still connected scores 1, so same team but closed (2) beats
            // other team but connected (1). Only a strictly higher rank replaces, so ties keep the
            // earliest.
            const int rank = (player.last.team == header.team ? 2 : 0) + (player.closedFrame ? 0 : 1);
            if (rank > bestRank) {
                best = s;
                bestRank = rank;
            }
        }
        HeaderPlayerAgreement entry{h, best, HeaderDifference::NotInStream};
        if (best) {
            paired[*best] = true;
            entry.difference = classify(header, timeline.players[*best].last, agreement.endsAtGoal);
        }
        agreement.headerPlayers.push_back(entry);
    }
    for (std::size_t s = 0; s < timeline.players.size(); ++s) {
        bool named = false;
        // Stream-only means no header player has the name; an unpaired stream player whose name a
        // header player shares is not listed.
        for (const PlayerStats& header : stats.players) named = named || header.name == timeline.players[s].last.name;
        if (!named) agreement.streamOnly.push_back({s, stateOf(timeline.players[s])});
    }

    // When the file was saved at a goal, the stream lacks that goal: header 2–1 with a last goal
    // for team 0 expects 1–1. A team outside 0–1 leaves the scores as they are.
    std::array<std::int32_t, 2> expected{stats.team0Score, stats.team1Score};
    if (agreement.endsAtGoal && goals.back().team >= 0 && goals.back().team <= 1) {
        --expected[static_cast<std::size_t>(goals.back().team)];
    }
    agreement.scoresAgree =
        (timeline.finalScore[0] == stats.team0Score && timeline.finalScore[1] == stats.team1Score) ||
        (agreement.endsAtGoal && timeline.finalScore == expected);

    // Each logged goal takes the nearest unused rise of its team's score.
    std::vector<bool> used(timeline.scoreChanges.size(), false);
    for (const HeaderGoal& goal : goals) {
        // Such a goal has no rise in the stream to match.
        if (goal.frame >= static_cast<std::int32_t>(framesExpected)) continue;  // saved at that goal
        std::optional<std::size_t> nearest;
        // Starts one past the tolerance, so only changes within kGoalFrameTolerance frames can be
        // taken.
        std::int64_t nearestDistance = kGoalFrameTolerance + 1;
        // Reset for each goal; it holds each team's score from its previous change, so a drop or a
        // repeat is not a rise.
        std::int32_t previous[2] = {0, 0};
        for (std::size_t i = 0; i < timeline.scoreChanges.size(); ++i) {
            const TeamScoreChange& change = timeline.scoreChanges[i];
            const bool rise = change.score > previous[change.team];
            previous[change.team] = change.score;
            if (!rise || used[i] || change.team != goal.team) continue;
            const std::int64_t distance = std::llabs(std::int64_t{change.frame} - goal.frame);
            // Strictly nearer only, so the earlier change wins a tie.
            if (distance < nearestDistance) {
                nearest = i;
                nearestDistance = distance;
            }
        }
        if (nearest) {
            used[*nearest] = true;
        } else {
            agreement.unmatchedGoals.push_back(goal);
        }
    }
    return agreement;
}

}  // namespace korvel::test
