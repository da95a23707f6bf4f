// For the tests: whether a match's stream and its header's end-of-match statistics tell the same story, and where they part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/replay/header_reader.h"
#include "host/replay/match_stats.h"
#include "host/replay/match_timeline.h"

namespace korvel::test {

enum class HeaderDifference {
    None,             // team and all five counts equal
    EndOfMatchBonus,  // only the score, higher in the header by the bonus older builds add (50 or 100)
    EndsAtGoal,       // the file was saved at a goal the stream stops before counting
    NotInStream,      // no player of that name in the stream
    Unexplained,
};

enum class StreamOnlyState {
    Present,      // on a team to the end, yet missing from the header
    LeftTeam,     // still connected, but no longer on a team
    LeftClosed,   // its actor was destroyed
    NeverOnTeam,  // spectators, casters, players still connecting
};

// "exact", "end-of-match bonus", "ends at a goal", "not in stream", "unexplained"
std::string_view headerDifferenceName(HeaderDifference difference);
// "present", "left team", "left (actor closed)", "never on a team"
std::string_view streamOnlyStateName(StreamOnlyState state);

struct HeaderGoal {
    std::int32_t frame = 0;
    std::int32_t team = -1;
};

struct HeaderPlayerAgreement {
    std::size_t headerIndex = 0;
    std::optional<std::size_t> streamPlayer;  // index into the timeline's players
    HeaderDifference difference = HeaderDifference::None;
};

struct StreamOnlyPlayer {
    std::size_t streamPlayer = 0;
    StreamOnlyState state = StreamOnlyState::Present;
};

struct StreamAgreement {
    std::vector<HeaderPlayerAgreement> headerPlayers;  // in header order
    std::vector<StreamOnlyPlayer> streamOnly;          // in stream order
    bool endsAtGoal = false;                           // the header's last goal is logged at the stream's end
    bool scoresAgree = false;                // equal, or one short for the team of a goal the stream ends before
    std::vector<HeaderGoal> unmatchedGoals;  // header goals with no score rise of that team near their frame
};

// The header's goal log (`Goals`: frame and team of each goal), in file order.
std::vector<HeaderGoal> headerGoals(const replay::PropertyList& properties);

// How far a logged goal's frame may lie from the frame where the stream's team score rises.
inline constexpr std::int32_t kGoalFrameTolerance = 16;

StreamAgreement compareWithHeader(const replay::MatchStats& stats, const std::vector<HeaderGoal>& goals,
                                  const replay::MatchTimeline& timeline, std::uint32_t framesExpected);

}  // namespace korvel::test
