// Two walks of the timeline: the first finds when each actor was on a team, the second takes the arrays
// at the frames that rate someone.
#include "host/replay/match_people.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "host/replay/match_clock.h"
#include "host/replay/timeline_cursor.h"

namespace korvel::replay {
namespace {

// One actor's time on a team.
struct Stint {
    // Stays empty for an actor that never ended a frame on a team, and such actors are left out of
    // `people`; once set it is never moved, so an actor that leaves and comes back keeps one
    // stint.
    std::optional<std::uint32_t> firstFrame;  // first frame it ended on a team
    std::uint32_t lastFrame = 0;              // last frame it ended on a team
    TimelinePlayerState start;                // as it came onto a team
    TimelinePlayerState last;                 // at lastFrame
    // Set after the walk for an actor still joined and on a team at the last frame; its lastFrame
    // is then moved to that frame.
    bool atEnd = false;
    // The last time a change took this actor off a team; a later leave overwrites it, along with
    // leftClock.
    std::uint32_t leftFrame = 0;
    std::string leftClock;
};

// Observer passed to TimelineCursor::moveTo during the first walk; `stints_` is indexed by the
// timeline's player index, so it must hold one Stint per timeline player.
class StintWatch : public TimelineObserver {
public:
    StintWatch(const TimelineCursor& cursor, std::vector<Stint>& stints) : cursor_(cursor), stints_(stints) {}

    // Only three cases do anything: onto a team (firstFrame and start are set the first time),
    // still on a team (last and lastFrame follow), or off a team (lastFrame, leftFrame and
    // leftClock are set). A change with neither state on a team is ignored.
    void playerChanged(std::uint32_t player, const TimelinePlayerState& before, const TimelinePlayerState& after,
                       bool) override {
        Stint& stint = stints_[player];
        const std::uint32_t frame = cursor_.frame();
        if (playing(after)) {
            if (!stint.firstFrame) {
                stint.firstFrame = frame;
                stint.start = after;
            }
            stint.last = after;
            stint.lastFrame = frame;
        } else if (playing(before)) {
            // A player's changes of one frame come at once, so one that was on a team came onto it earlier.
            stint.lastFrame = frame - 1;
            stint.leftFrame = frame;
            // Taken from the cursor while this change is applied, so the text is the clock the
            // walk shows at the leaving frame.
            stint.leftClock = matchClock(cursor_);
        }
    }

private:
    const TimelineCursor& cursor_;
    std::vector<Stint>& stints_;
};

// Negative differences add nothing, and the sum, done in 64 bits, is clamped to the int32 maximum:
// total 5, more -3 gives 5; total 2147483640, more 20 gives 2147483647.
std::int32_t addCount(std::int32_t total, std::int64_t more) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{total} + std::max<std::int64_t>(more, 0),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Adds what `stint` earned on its team; a first stint's counts are all its own.
void addStint(TimelinePlayerState& counts, const Stint& stint, bool first) {
    // Baseline for a first stint. With start goals 2 and last goals 5, a first stint adds 5 and a
    // later stint adds 3.
    const TimelinePlayerState zero;
    const TimelinePlayerState& from = first ? zero : stint.start;
    counts.goals = addCount(counts.goals, std::int64_t{stint.last.goals} - from.goals);
    counts.assists = addCount(counts.assists, std::int64_t{stint.last.assists} - from.assists);
    counts.saves = addCount(counts.saves, std::int64_t{stint.last.saves} - from.saves);
    counts.shots = addCount(counts.shots, std::int64_t{stint.last.shots} - from.shots);
    counts.score = addCount(counts.score, std::int64_t{stint.last.score} - from.score);
    // Overwritten by each stint added; stints come in order of firstFrame, so the latest stint's
    // values remain.
    counts.name = stint.last.name;
    counts.team = stint.last.team;
    counts.bot = stint.last.bot;
    counts.present = stint.atEnd;
}

}  // namespace

bool samePerson(const TimelinePlayer& earlier, const TimelinePlayer& later) {
    return earlier.person() == later.person();
}

MatchPeople matchPeople(const MatchTimeline& timeline) {
    MatchPeople result;
    // No frames: no arrays and no people.
    if (timeline.frameTimes.empty()) return result;
    std::vector<Stint> stints(timeline.players.size());
    TimelineCursor cursor(timeline);
    {
        StintWatch watch(cursor, stints);
        while (const std::optional<std::uint32_t> next = cursor.nextChangeFrame()) cursor.moveTo(*next, &watch);
        cursor.moveTo(cursor.lastFrame());
    }
    for (std::size_t i = 0; i < stints.size(); ++i) {
        if (!cursor.joined(i) || !playing(cursor.player(i))) continue;
        stints[i].atEnd = true;
        stints[i].lastFrame = cursor.lastFrame();
    }

    // Only actors that were ever on a team, ordered by the frame they first were; stable_sort
    // keeps index order for ties.
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < stints.size(); ++i) {
        if (stints[i].firstFrame) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return *stints[a].firstFrame < *stints[b].firstFrame; });
    for (const std::uint32_t player : order) {
        const Stint& stint = stints[player];
        // Looks for someone whose latest stint ended before this one began and is the same person;
        // the first such match is taken, and otherwise a new person is made.
        const auto earlier = std::find_if(result.people.begin(), result.people.end(), [&](const MatchPerson& person) {
            const std::uint32_t before = person.stints.back();
            return stints[before].lastFrame < *stint.firstFrame &&
                   samePerson(timeline.players[before], timeline.players[player]);
        });
        MatchPerson& person = earlier != result.people.end() ? *earlier : result.people.emplace_back();
        // `person.stints` is still empty for a new person, so their first stint counts from zero.
        addStint(person.counts, stint, person.stints.empty());
        person.stints.push_back(player);
        // Each later stint overwrites these, so they describe the last stint.
        person.account = timeline.players[player].account;
        person.atEnd = stint.atEnd;
        person.leftFrame = stint.leftFrame;
        person.leftClock = stint.leftClock;
    }

    // The frames that rate someone, each array taken once on one forward walk.
    std::vector<std::uint32_t> frames{cursor.lastFrame()};
    // For people at the end this is the last frame again; sorting and unique leave each frame
    // once, in rising order.
    for (const MatchPerson& person : result.people) frames.push_back(stints[person.stints.back()].lastFrame);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    std::vector<std::vector<std::uint32_t>> members(frames.size());  // timeline players of each array
    std::size_t atEnd = 0;
    for (const Stint& stint : stints) atEnd += stint.atEnd ? 1 : 0;
    // Rows left for leavers' arrays once those at the end are reserved: with 6 at the end, 65530
    // rows. The min keeps the subtraction from wrapping.
    std::size_t room = kMaxArrayEntries - std::min(atEnd, kMaxArrayEntries);  // for the leavers' arrays
    TimelineCursor walk(timeline);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        walk.moveTo(frames[k]);
        ArrayAtFrame& array = result.arrays.emplace_back();
        array.frame = frames[k];
        std::vector<std::uint32_t> onTeams;
        for (std::uint32_t i = 0; i < timeline.players.size(); ++i) {
            // The players on a team at this frame, in timeline player order.
            if (walk.joined(i) && playing(walk.player(i))) onTeams.push_back(i);
        }
        const bool end = k + 1 == frames.size();
        // An earlier array that would pass the remaining room is marked not taken and left empty;
        // a smaller one later can still be taken. The last frame's array skips this check.
        if (!end && onTeams.size() > room) {
            array.taken = false;
            continue;
        }
        if (!end) room -= onTeams.size();
        for (const std::uint32_t i : onTeams) array.players.push_back(walk.player(i));
        members[k] = std::move(onTeams);
    }
    for (MatchPerson& person : result.people) {
        const std::uint32_t last = person.stints.back();
        // lower_bound lands on the exact frame, since every last stint's lastFrame was put into
        // `frames`.
        person.array = static_cast<std::size_t>(std::lower_bound(frames.begin(), frames.end(), stints[last].lastFrame) -
                                                frames.begin());
        const std::vector<std::uint32_t>& in = members[person.array];
        // Position of the last stint's actor among that array's members; for an array not taken,
        // `members` is empty and this is 0.
        person.entry = static_cast<std::size_t>(std::find(in.begin(), in.end(), last) - in.begin());
        result.notRated += result.arrays[person.array].taken ? 0 : 1;
    }
    // Those at the end come first, by their place in the last array, then leavers by the frame
    // they left; stable_sort keeps first-stint order for ties.
    std::stable_sort(result.people.begin(), result.people.end(), [](const MatchPerson& a, const MatchPerson& b) {
        if (a.atEnd != b.atEnd) return a.atEnd;
        return a.atEnd ? a.entry < b.entry : a.leftFrame < b.leftFrame;
    });
    return result;
}

}  // namespace korvel::replay
