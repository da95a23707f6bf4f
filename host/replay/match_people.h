// Who played a match, from its stream: a person's stints (one actor each) as one, and the frame whose
// drawing rates each person: the match's last frame, or the last frame a leaver was on a team.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/replay/match_timeline.h"

namespace korvel::replay {

// Rows the arrays of one match may hold together (real matches: under 200). A leaver's array that would
// pass it is not taken, and they are not rated; the end's array is always taken.
inline constexpr std::size_t kMaxArrayEntries = 1 << 16;

// The game's player array at the end of one frame: the players on a team then, in the array's order.
struct ArrayAtFrame {
    std::uint32_t frame = 0;
    std::vector<TimelinePlayerState> players;
    bool taken = true;  // false: past kMaxArrayEntries, `players` empty and nobody rated at this frame
};

struct MatchPerson {
    std::vector<std::uint32_t> stints;  // the timeline's players (actors), in the order they came onto a team
    OnlineAccount account;              // the last stint's; unknown for bots and guests without one
    // The last stint's name, team and bot; goals, assists, saves, shots and points of every stint together:
    // a stint's counts from when it came onto a team are added, those it came with only for the first
    // (a recording that starts mid-match).
    TimelinePlayerState counts;
    std::size_t array = 0;        // index into MatchPeople::arrays: the last frame this person was on a team
    std::size_t entry = 0;        // their place in that array
    bool atEnd = false;           // on a team at the match's last frame
    std::uint32_t leftFrame = 0;  // not at the end: the frame they left their team
    std::string leftClock;        // and the match clock then, as `timeline` shows it ("2:11")
};

struct MatchPeople {
    std::vector<ArrayAtFrame> arrays;  // by frame, the match's last frame the last; empty without frames
    // Those on a team at some frame's end: first those at the end, in the array's order, then those who
    // left, in the order they did.
    std::vector<MatchPerson> people;
    std::size_t notRated = 0;  // people whose array was not taken
};

// Two stints are one person when `samePerson` says so and the earlier had left before the later came.
MatchPeople matchPeople(const MatchTimeline& timeline);

// Whether two of the timeline's players can be one person: the same account; without one (bots, guests),
// the same name and team.
bool samePerson(const TimelinePlayer& earlier, const TimelinePlayer& later);

}  // namespace korvel::replay
