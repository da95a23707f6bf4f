// The timeline command's printing: a sample match's lines, the clock on each line, one walk of the stream, and
// changes that name no player of the timeline.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/cli/timeline_output.h"
#include "host/replay/replay_reader.h"
#include "host/replay/stream_decoder.h"
#include "host/replay/timeline_cursor.h"
#include "tests/support/test_paths.h"
#include "tests/support/timeline_state.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;

std::string text(const MatchTimeline& timeline) {
    std::ostringstream out;
    TimelineCursor cursor(timeline);
    cli::writeTimelineText(out, "m.replay", cursor, {});
    return out.str();
}

std::string json(const MatchTimeline& timeline) {
    std::ostringstream out;
    TimelineCursor cursor(timeline);
    cli::writeTimelineJson(out, "m.replay", cursor);
    return out.str();
}

// Two frames half a second apart, Ann on blue from the first, no clock.
MatchTimeline annAlone() {
    MatchTimeline timeline;
    timeline.frameTimes = {0.0F, 0.5F};
    timeline.players.resize(1);
    PlayerChangeRecorder changes(timeline);
    changes.record(0, 0, timelineState("Ann", 0, 0));
    return timeline;
}

TEST(TimelineOutput, EachChangeIsALineWithTheMatchClock) {
    std::ifstream in(test::sourceDir() / "examples" / "replays" / "cb_1_EPIC_SAVE.replay", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const ReplayReadResult read = readReplayBytes(bytes, "sample");
    const StreamDecodeResult stream = decodeMatchStream(bytes, read.header, read.stats);
    std::ostringstream lines;
    TimelineCursor cursor(stream.timeline);
    cli::writeTimelineText(lines, "cb_1_EPIC_SAVE.replay", cursor, {{1, 0}, true});
    EXPECT_EQ(lines.str().substr(0, lines.str().find('\n')), "cb_1_EPIC_SAVE.replay: 568 frames, final score 1-0");
    EXPECT_NE(lines.str().find("frame 0  Destiphy joins blue\n"), std::string::npos) << lines.str();
    EXPECT_NE(lines.str().find("Foamer joins orange (bot)\n"), std::string::npos) << lines.str();
    EXPECT_NE(lines.str().find("Destiphy: goals 1, points 185\n"), std::string::npos) << lines.str();

    std::ostringstream objects;
    TimelineCursor again(stream.timeline);
    cli::writeTimelineJson(objects, "a\"b.replay", again);
    EXPECT_NE(objects.str().find("{\"file\":\"a\\\"b.replay\",\"frame\":567,"), std::string::npos) << objects.str();
    EXPECT_NE(objects.str().find("{\"name\":\"Destiphy\",\"team\":0,\"goals\":1,\"assists\":0,\"saves\":1,\"shots\":1,"
                                 "\"score\":185,\"bot\":false,\"present\":true}"),
              std::string::npos);
}

// Ten frames a second from 0 s: Ann joins at frame 0 before any clock; at frame 5 the clock reads 4:00
// and she scores in the same frame; overtime starts at frame 20 (2.0 s) and her second goal at
// frame 53 (5.3 s) is 3 s into it.
TEST(TimelineOutput, ALineShowsTheClockOfItsOwnFrameBeforeAndIntoOvertime) {
    MatchTimeline timeline;
    for (int frame = 0; frame < 60; ++frame) timeline.frameTimes.push_back(0.1F * static_cast<float>(frame));
    timeline.players.resize(1);
    PlayerChangeRecorder changes(timeline);
    changes.record(0, 0, timelineState("Ann", 0, 0));
    changes.record(5, 0, timelineState("Ann", 0, 1));
    changes.record(53, 0, timelineState("Ann", 0, 2));
    timeline.scoreChanges = {{5, 0, 1}, {53, 0, 2}};
    timeline.clockChanges = {{5, 240, false}, {12, 0, false}, {20, 0, true}, {40, 0, true}};
    timeline.finalScore = {2, 0};
    EXPECT_EQ(text(timeline),
              "m.replay: 60 frames, final score 2-0\n"
              "  -:--  frame 0  Ann joins blue\n"
              "  4:00  frame 5  Ann: goals 1\n"
              "  4:00  frame 5  score 1-0\n"
              "  +0:03  frame 53  Ann: goals 2\n"
              "  +0:03  frame 53  score 2-0\n");
}

// Every frame changes the clock and a player's count: a walk that looked each line's clock up from the
// start would visit about N²/2 clock changes; the one walk visits each record once.
TEST(TimelineOutput, BothOutputsWalkTheStreamOnce) {
    constexpr std::uint32_t kFrames = 20'000;
    MatchTimeline timeline;
    timeline.players.resize(1);
    PlayerChangeRecorder changes(timeline);
    for (std::uint32_t frame = 0; frame < kFrames; ++frame) {
        timeline.frameTimes.push_back(static_cast<float>(frame) / 30.0F);
        timeline.clockChanges.push_back({frame, static_cast<std::int32_t>(kFrames - frame), false});
        changes.record(frame, 0, timelineState("Ann", 0, static_cast<std::int32_t>(frame)));
    }
    timeline.scoreChanges.push_back({kFrames - 1, 1, 1});
    const std::size_t records =
        timeline.clockChanges.size() + timeline.playerChanges.size() + timeline.scoreChanges.size();
    ASSERT_GT(records, 2 * std::size_t{kFrames});
    for (const bool asJson : {false, true}) {
        SCOPED_TRACE(asJson ? "json" : "text");
        std::ostringstream out;
        TimelineCursor cursor(timeline);
        if (asJson) {
            cli::writeTimelineJson(out, "m.replay", cursor);
        } else {
            cli::writeTimelineText(out, "m.replay", cursor, {});
        }
        EXPECT_EQ(cursor.changesApplied(), records);
        const std::string lines = out.str();
        // The last frame's line carries the last clock: 1 second remaining, which is 0:01.
        EXPECT_NE(lines.find(asJson ? "\"clock\":\"0:01\",\"score\":[0,1]" : "  0:01  frame 19999  score 0-1\n"),
                  std::string::npos);
    }
}

// rt_eae3 has no time limit (its stream sends 9999:00 remaining once, at frame 0, 0.4 s) and its file
// was saved at Caveman's goal: the header says 0-1, the stream never counts it. Frame times: 140 at
// 6.15 s, 155 at 6.79 s, 169 (the last) at 7.31 s.
TEST(TimelineOutput, AnUnlimitedMatchCountsUpAndTheGoalTheStreamLacksEndsIt) {
    const HostRun run = runHost("timeline " + (sourceDir() / "examples" / "replays" / "rt_eae3.replay").string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(run.out.find("rt_eae3.replay: ")),
              "rt_eae3.replay: 170 frames, final score 0-1\n"
              "  0:00  frame 0  Nadir joins blue\n"
              "  0:00  frame 0  Centice joins orange (bot)\n"
              "  0:00  frame 2  Shepard joins orange (bot)\n"
              "  0:00  frame 3  Outlaw joins orange (bot)\n"
              "  0:00  frame 5  Caveman joins orange (bot)\n"
              "  0:05  frame 140  Outlaw: points 5\n"
              "  0:06  frame 155  Caveman: shots 1, points 15\n"
              "  0:06  frame 169  score 0-1: the file ends at a goal its stream does not count\n");
}

// The final score per team: the stream's, or the header's where it is higher; a goal the whole stream
// lacks is said once at the end, a stream cut short is not taken to end on one.
TEST(TimelineOutput, TheFinalScoreIsTheHeadersWhereTheStreamIsShort) {
    MatchTimeline timeline = annAlone();
    timeline.scoreChanges = {{1, 1, 2}};
    timeline.finalScore = {0, 2};
    const struct {
        const char* fault;
        cli::HeaderFacts header;
        std::string text;
    } cases[] = {
        {"header and stream agree", {{0, 2}, true}, "m.replay: 2 frames, final score 0-2\n"},
        {"a header without a score (absent is 0): the stream's",
         {{0, 0}, true},
         "m.replay: 2 frames, final score 0-2\n"},
        {"the stream a goal short: the header's, said at the end",
         {{1, 2}, true},
         "m.replay: 2 frames, final score 1-2\n  -:--  frame 1  score 1-2: the file ends at a goal its stream does not "
         "count\n"},
        {"a stream cut short: the header's score, no goal made up",
         {{1, 2}, false},
         "m.replay: 2 frames, final score 1-2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::ostringstream out;
        TimelineCursor cursor(timeline);
        cli::writeTimelineText(out, "m.replay", cursor, c.header);
        const std::string lines = out.str();
        const std::string first = lines.substr(0, lines.find('\n') + 1);
        std::string last = lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
        EXPECT_EQ(first, c.text.substr(0, c.text.find('\n') + 1)) << lines;
        if (c.text.find("does not count") != std::string::npos) {
            EXPECT_EQ(last, c.text.substr(c.text.find('\n') + 1)) << lines;
        } else {
            EXPECT_EQ(lines.find("does not count"), std::string::npos) << lines;
        }
    }
}

// A change whose player index the timeline does not have is passed over, never read or written.
TEST(TimelineOutput, AChangeNamingNoPlayerOfTheTimelineIsPassedOver) {
    MatchTimeline timeline = annAlone();
    timeline.playerChanges.push_back({1, 1'000'000, PlayerField::Joined, 0});
    timeline.playerChanges.push_back({1, 1'000'000, PlayerField::Goals, 3});
    EXPECT_EQ(text(timeline), "m.replay: 2 frames, final score 0-0\n  -:--  frame 0  Ann joins blue\n");
    EXPECT_EQ(
        json(timeline),
        "{\"file\":\"m.replay\",\"frame\":0,\"time\":0,\"clock\":\"-:--\",\"score\":[0,0],\"players\":[{\"name\":"
        "\"Ann\",\"team\":0,\"goals\":0,\"assists\":0,\"saves\":0,\"shots\":0,\"score\":0,\"bot\":false,"
        "\"present\":true}]}\n"
        "{\"file\":\"m.replay\",\"frame\":1,\"time\":0.5,\"clock\":\"-:--\",\"score\":[0,0],\"players\":[{\"name\":"
        "\"Ann\",\"team\":0,\"goals\":0,\"assists\":0,\"saves\":0,\"shots\":0,\"score\":0,\"bot\":false,"
        "\"present\":true}]}\n");
}

}  // namespace
}  // namespace korvel::test
