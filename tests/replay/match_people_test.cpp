// Test match_people.cpp: stints of one person as one, counts of every stint, the frame that rates each
// person, on timelines made by hand and on the sample matches that have leavers and a rejoin.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/replay/match_file.h"
#include "host/replay/match_people.h"
#include "tests/support/replay_corpus.h"
#include "tests/support/timeline_state.h"

namespace korvel::test {
namespace {

using replay::MatchPeople;
using replay::MatchTimeline;
using replay::PlayerChangeRecorder;
using replay::TimelinePlayerState;

TimelinePlayerState bot(std::string name, std::int32_t team, std::int32_t goals, std::int32_t score, bool present) {
    TimelinePlayerState state = timelineState(std::move(name), team, goals, present);
    state.bot = true;
    state.score = score;
    return state;
}

// Ten frames with a clock of 300 s counting down one a frame from frame 0.
MatchTimeline tenFrames() {
    MatchTimeline timeline;
    for (int i = 0; i < 10; ++i) {
        timeline.frameTimes.push_back(static_cast<float>(i));
        timeline.clockChanges.push_back({static_cast<std::uint32_t>(i), 300 - i, false});
    }
    return timeline;
}

TEST(MatchPeople, ABotThatComesBackIsOnePersonWithTheCountsOfBothStints) {
    MatchTimeline timeline = tenFrames();
    PlayerChangeRecorder record(timeline);
    record.record(0, 0, timelineState("Ava", 0, 0));
    record.record(0, 1, bot("Gerwin", 1, 0, 0, true));
    record.record(2, 1, bot("Gerwin", 1, 1, 20, true));
    record.record(4, 1, bot("Gerwin", 1, 1, 20, false));  // leaves at 4; on the team last at frame 3
    record.record(6, 2, bot("Gerwin", 1, 0, 0, true));    // a new actor, its counts from 0
    record.record(8, 2, bot("Gerwin", 1, 2, 40, true));
    const MatchPeople people = replay::matchPeople(timeline);

    ASSERT_EQ(people.people.size(), 2u);
    const replay::MatchPerson& gerwin = people.people[1];
    EXPECT_EQ(gerwin.stints, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(gerwin.counts.goals, 3);
    EXPECT_EQ(gerwin.counts.score, 60);
    EXPECT_TRUE(gerwin.atEnd);
    // Both at the end: one array, the last frame's, in the array's order (Ava, then the second Gerwin).
    ASSERT_EQ(people.arrays.size(), 1u);
    EXPECT_EQ(people.arrays[0].frame, 9u);
    ASSERT_EQ(people.arrays[0].players.size(), 2u);
    EXPECT_EQ(people.arrays[0].players[1].goals, 2) << "the row is the last stint's, as the game drew it";
    EXPECT_EQ(gerwin.entry, 1u);
}

TEST(MatchPeople, CountsAStintCameWithAreTheFirstStintsOnly) {
    const struct {
        const char* what;
        std::int32_t firstGoals;   // as the first stint comes onto its team (a recording that starts mid-match)
        std::int32_t secondStart;  // as the second stint comes onto its team
        std::int32_t secondLast;
        std::int32_t total;
    } cases[] = {
        {"restarted", 0, 0, 2, 3},
        {"kept: the second stint starts with the first's", 0, 1, 3, 3},
        {"a recording that starts mid-match", 4, 0, 2, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchTimeline timeline = tenFrames();
        PlayerChangeRecorder record(timeline);
        record.record(0, 0, bot("Gerwin", 1, c.firstGoals, 0, true));
        record.record(1, 0, bot("Gerwin", 1, c.firstGoals + 1, 0, true));
        record.record(2, 0, bot("Gerwin", 1, c.firstGoals + 1, 0, false));
        record.record(5, 1, bot("Gerwin", 1, c.secondStart, 0, true));
        record.record(7, 1, bot("Gerwin", 1, c.secondLast, 0, true));
        const MatchPeople people = replay::matchPeople(timeline);
        ASSERT_EQ(people.people.size(), 1u);
        EXPECT_EQ(people.people[0].counts.goals, c.total);
    }
}

TEST(MatchPeople, ALeaverIsRatedAtTheLastFrameOnATeamWithTheClockWhenTheyLeft) {
    MatchTimeline timeline = tenFrames();
    PlayerChangeRecorder record(timeline);
    record.record(0, 0, timelineState("Ava", 0, 0));
    record.record(0, 1, timelineState("Bo", 1, 0));
    record.record(3, 1, timelineState("Bo", 1, 1));
    record.record(5, 0, timelineState("Ava", 0, 2));  // after Bo left: not in Bo's array
    record.record(5, 1, timelineState("Bo", 1, 1, false));
    const MatchPeople people = replay::matchPeople(timeline);

    ASSERT_EQ(people.people.size(), 2u);
    const replay::MatchPerson& bo = people.people[1];  // leavers after those at the end
    EXPECT_EQ(bo.counts.name, "Bo");
    EXPECT_FALSE(bo.atEnd);
    EXPECT_EQ(bo.leftFrame, 5u);
    EXPECT_EQ(bo.leftClock, "4:55");
    ASSERT_EQ(people.arrays.size(), 2u);
    EXPECT_EQ(people.arrays[bo.array].frame, 4u);
    ASSERT_EQ(people.arrays[bo.array].players.size(), 2u);
    EXPECT_EQ(people.arrays[bo.array].players[0].goals, 0) << "Ava as she stood at frame 4";
    EXPECT_EQ(people.arrays[bo.array].players[bo.entry].name, "Bo");
    EXPECT_EQ(people.arrays.back().players.size(), 1u) << "the end: Ava alone";
}

TEST(MatchPeople, TwoPlayersOfOneNameAtOnceAreTwoPeople) {
    MatchTimeline timeline = tenFrames();
    PlayerChangeRecorder record(timeline);
    record.record(0, 0, bot("Poncho", 1, 0, 0, true));
    record.record(1, 1, bot("Poncho", 1, 0, 0, true));
    record.record(4, 0, bot("Poncho", 1, 0, 0, false));
    EXPECT_EQ(replay::matchPeople(timeline).people.size(), 2u);
}

// 300 players who stay and 300 who leave one a frame: the leavers' arrays would hold about 135,000
// rows; those past the bound are not taken, the end's always is.
TEST(MatchPeople, TheArraysOfAMatchAreBoundedAndTheEndIsAlwaysTaken) {
    MatchTimeline timeline;
    for (int i = 0; i < 400; ++i) timeline.frameTimes.push_back(static_cast<float>(i));
    PlayerChangeRecorder record(timeline);
    for (std::uint32_t i = 0; i < 600; ++i) record.record(0, i, timelineState("p" + std::to_string(i), i % 2, 0));
    for (std::uint32_t i = 300; i < 600; ++i)
        record.record(i - 298, i, timelineState("p" + std::to_string(i), i % 2, 0, false));
    const MatchPeople people = replay::matchPeople(timeline);
    ASSERT_EQ(people.people.size(), 600u);
    std::size_t rows = 0;
    std::size_t notTaken = 0;
    for (const replay::ArrayAtFrame& array : people.arrays) {
        rows += array.players.size();
        notTaken += array.taken ? 0 : 1;
    }
    EXPECT_LE(rows, replay::kMaxArrayEntries);
    EXPECT_GT(notTaken, 0u);
    EXPECT_EQ(people.notRated, notTaken);
    ASSERT_TRUE(people.arrays.back().taken);
    EXPECT_EQ(people.arrays.back().players.size(), 300u);
}

// Each sample's leavers, read off `timeline` once: who, the clock, and the stints of one who came back.
TEST(MatchPeople, TheSamplesLeaversAndRejoins) {
    const std::filesystem::path corpus = corpusFolder(KORVEL_REPLAY_CORPUS);
    if (corpus.empty() || !std::filesystem::exists(corpus / "cb_BOTS_JOINING_AND_LEAVING.replay"))
        GTEST_SKIP() << "no sample corpus configured";
    const struct {
        const char* file;
        std::size_t atEnd;
        std::vector<std::pair<std::string, std::string>> leavers;  // name, clock
    } cases[] = {
        {"cb_BOTS_JOINING_AND_LEAVING.replay",
         6,
         {{"StarFax", "2:11"},
          {"StarFax", "2:07"},
          {"StarFax", "1:59"},
          {"Storm", "1:53"},
          {"Beast", "1:52"},
          {"Saltie", "0:59"},
          {"Roach", "0:58"}}},
        {"bx_good_e4598.replay", 6, {{"Renegade12", "1:37"}, {"coaster344", "0:04"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const replay::MatchFile match = replay::readMatchFile(corpus / c.file);
        ASSERT_TRUE(match.stream.complete) << match.stream.error;
        const MatchPeople people = replay::matchPeople(match.stream.timeline);
        ASSERT_EQ(people.people.size(), c.atEnd + c.leavers.size());
        for (std::size_t i = 0; i < people.people.size(); ++i) {
            const replay::MatchPerson& person = people.people[i];
            EXPECT_EQ(person.atEnd, i < c.atEnd) << person.counts.name;
            if (i < c.atEnd) continue;
            EXPECT_EQ(person.counts.name, c.leavers[i - c.atEnd].first);
            EXPECT_EQ(person.leftClock, c.leavers[i - c.atEnd].second);
        }
    }
    // Gerwin, a bot, leaves at 2:01 with 20 points and is back at 1:37 from 0: 20 and 40 more at the end
    // (the header's 40 is the second stint's alone).
    const replay::MatchFile e4598 = replay::readMatchFile(corpus / "bx_good_e4598.replay");
    const MatchPeople people = replay::matchPeople(e4598.stream.timeline);
    const auto gerwin = std::find_if(people.people.begin(), people.people.end(),
                                     [](const replay::MatchPerson& p) { return p.counts.name == "Gerwin"; });
    ASSERT_NE(gerwin, people.people.end());
    EXPECT_EQ(gerwin->stints.size(), 2u);
    EXPECT_EQ(gerwin->counts.score, 60);
    EXPECT_TRUE(gerwin->atEnd);

    // cslaught19 plays for orange from 1:59 to 1:42 and from 1:17 to 0:46, one PlayStation account on two
    // actors: one person, rated when they left the second time.
    const replay::MatchFile partial = replay::readMatchFile(corpus / "bx_partial_windows_1252.replay");
    const MatchPeople partialPeople = replay::matchPeople(partial.stream.timeline);
    const auto named = [&](const char* name) {
        return std::count_if(partialPeople.people.begin(), partialPeople.people.end(),
                             [&](const replay::MatchPerson& p) { return p.counts.name == name; });
    };
    EXPECT_EQ(named("cslaught19"), 1);
    const auto cslaught = std::find_if(partialPeople.people.begin(), partialPeople.people.end(),
                                       [](const replay::MatchPerson& p) { return p.counts.name == "cslaught19"; });
    ASSERT_NE(cslaught, partialPeople.people.end());
    EXPECT_EQ(cslaught->stints.size(), 2u);
    EXPECT_EQ(cslaught->account.platform, "PlayStation");
    EXPECT_FALSE(cslaught->atEnd);
    EXPECT_EQ(cslaught->leftClock, "0:46");
    // Poncho, a bot, leaves at 3:04 and another Poncho comes at 0:46: one name and team, one person.
    EXPECT_EQ(named("Poncho"), 1);
    // The split-screen guest on caudillman6000³'s account is a person of their own.
    EXPECT_EQ(named("caudillman6000³(2)"), 1);
    EXPECT_EQ(named("caudillman6000³"), 1);
}

}  // namespace
}  // namespace korvel::test
