// Streams written bit by bit: version boundaries, leavers, team scores, the clock, bounds on counts, times and memory.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/cli/timeline_output.h"
#include "host/replay/match_file.h"
#include "host/replay/replay_reader.h"
#include "host/replay/stats_completion.h"
#include "host/replay/stream_decoder.h"
#include "host/replay/timeline_cursor.h"
#include "tests/replay/stream_builder.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/scratch_folder.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;

// Pairs the header read with the stream decode, so a test can check either stage.
struct Decoded {
    ReplayReadResult read;
    StreamDecodeResult stream;
};

Decoded decode(const std::vector<std::uint8_t>& file) {
    // The stream is decoded only when the header was readable; otherwise the stream result is left
    // default-constructed.
    Decoded decoded{readReplayBytes(file, "crafted.replay"), {}};
    if (decoded.read.readable()) decoded.stream = decodeMatchStream(file, decoded.read.header, decoded.read.stats);
    return decoded;
}

// Blue's team on actor 1, orange's on 2, a player "Ann" on blue on actor 3: frame 0.
void openingFrame(CraftedMatch& match, float time = 10.0F) {
    // Later frames refer to these actor ids: tests update Ann through actor 3 and the teams
    // through actors 1 and 2, and teamLink(1) puts Ann on the team of actor 1.
    match.beginFrame(time);
    match.spawn(1, kTeam0Object);
    match.spawn(2, kTeam1Object);
    match.spawn(3, kPlayerObject);
    match.beginUpdate(3);
    match.name("Ann");
    match.teamLink(1);
    match.endUpdate();
    match.endFrame();
}

// The two sides of each version switch, each file written as that version lays out its fields: a wrong
// switch reads one side a bit or 24 bytes out of step.
TEST(CraftedStream, VectorAndAccountLayoutsSwitchAtNetVersionsSevenAndTen) {
    // 6 and 7 sit on either side of one layout switch, 9 and 10 on either side of the other. Each
    // file is laid out for its own version, and every one must give the same name, team and goal.
    for (const std::uint32_t net : {6U, 7U, 9U, 10U}) {
        SCOPED_TRACE(net);
        CraftedMatch match(net);
        match.beginFrame(10.0F);
        match.spawn(1, kTeam0Object);
        match.spawn(3, kPlayerObject);
        match.beginUpdate(3);
        // The account id comes before the name, so reading it at the wrong width shifts the name
        // and fails the checks below.
        match.gameAccountId(0x1234'5678'9ABC'DEF0ULL);
        match.name("Ann");
        match.teamLink(1);
        match.endUpdate();
        match.endFrame();
        match.beginFrame(10.5F);
        match.beginUpdate(3);
        match.goals(1);
        match.endUpdate();
        match.endFrame();
        const Decoded decoded = decode(match.file());
        ASSERT_TRUE(decoded.stream.complete) << decoded.stream.error;
        ASSERT_EQ(decoded.stream.timeline.players.size(), 1U);
        const TimelinePlayerState& ann = decoded.stream.timeline.players[0].last;
        EXPECT_EQ(ann.name, "Ann");
        EXPECT_EQ(ann.team, 0);
        EXPECT_EQ(ann.goals, 1);
    }
}

// Little-endian bytes of a number, and a stream text (length with the NUL, bytes, NUL), as the stream lays them.
std::vector<std::uint8_t> numberBytes(std::uint64_t value, std::size_t count = 8) {
    // Each byte takes the next 8 bits from the low end, so 0x0102 with count 2 gives {0x02, 0x01}.
    // A count under 8 drops the high bytes.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}
std::vector<std::uint8_t> textBytes(const std::string& text) {
    // The length counts the terminating NUL, so "abc" gives 4, 0, 0, 0, 'a', 'b', 'c', 0.
    std::vector<std::uint8_t> bytes = numberBytes(text.size() + 1, 4);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}
// Takes the left side by value and appends the right, so a + b + c builds one byte string from
// left to right.
std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(CraftedStream, APlayersIdIsTheirPlatformAndAccountOrNothing) {
    // A 16-byte field of the name's characters padded with zeros; the platform 2 cases put it and
    // 16 more zero bytes before their number.
    const std::vector<std::uint8_t> psnName{'p', 's', '_', 'n', 'a', 'm', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> zeros16(16, 0);
    struct Case {
        const char* name;
        std::uint8_t system;
        std::vector<std::uint8_t> remote;
        std::uint8_t seat;
        std::string person;  // the player's ID text; the error's start when the stream stops
        // Defaults to false, so cases that give no fifth value expect a complete stream.
        bool stops = false;
    };
    // Each case gives the platform code, the bytes that follow it and the seat. As the cases show,
    // the expected text is platform, colon and account, with "/1" for seat 1. Platform 2 with
    // number 1 falls back to the name. No account, or an empty text, gives "name:" plus the name
    // and team. Code 3 and a 5000-byte text stop the stream.
    const Case cases[] = {
        {"Steam", 1, numberBytes(76561198000000000ULL), 0, "Steam:76561198000000000"},
        {"a split-screen guest: the host's account, seat 1", 1, numberBytes(76561198000000000ULL), 1,
         "Steam:76561198000000000/1"},
        {"Xbox", 4, numberBytes(2535416417939826ULL), 0, "Xbox:2535416417939826"},
        {"Epic: the account's text", 11, textBytes("c9515aa7668d40b1"), 0, "Epic:c9515aa7668d40b1"},
        {"PlayStation: the number after the name", 2, psnName + zeros16 + numberBytes(3373421750759248985ULL), 0,
         "PlayStation:3373421750759248985"},
        {"PlayStation of 2016: number 1, the name is the account", 2, psnName + zeros16 + numberBytes(1), 0,
         "PlayStation:ps_name"},
        {"Switch", 6, numberBytes(7) + std::vector<std::uint8_t>(24, 0), 0, "Switch:7"},
        {"split-screen without an account: name and team", 0, numberBytes(1, 3), 0, "name:Ann@0"},
        {"an empty Epic text is no account", 11, textBytes(""), 0, "name:Ann@0"},
        {"a platform the game does not use", 3, {}, 0, "unknown platform 3 in a player id", true},
        {"an Epic text past the bound", 11, numberBytes(5000, 4), 0, "text of 5000 bytes is longer than the limit",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CraftedMatch match;
        match.beginFrame(10.0F);
        match.spawn(1, kTeam0Object);
        match.spawn(3, kPlayerObject);
        match.beginUpdate(3);
        // The no-account text uses the name and team, which are written after the ID, so it can
        // only be formed once those later fields are read.
        match.uniqueId(c.system, c.remote, c.seat);
        match.name("Ann");
        match.teamLink(1);
        match.endUpdate();
        match.endFrame();
        const Decoded decoded = decode(match.file());
        if (c.stops) {
            EXPECT_FALSE(decoded.stream.complete);
            EXPECT_NE(decoded.stream.error.find(c.person), std::string::npos) << decoded.stream.error;
            continue;
        }
        ASSERT_TRUE(decoded.stream.complete) << decoded.stream.error;
        ASSERT_EQ(decoded.stream.timeline.players.size(), 1U);
        EXPECT_EQ(decoded.stream.timeline.players[0].person().text(), c.person);
    }
}

TEST(CraftedStream, APlayerClosedInAFrameKeepsWhatThatFrameGaveThem) {
    CraftedMatch match;
    openingFrame(match);
    match.beginFrame(10.5F);
    match.beginUpdate(3);
    match.goals(2);
    match.endUpdate();
    // The goal and the removal come in the same frame; the goal must still land on the player
    // before they are closed.
    match.destroy(3);  // leaves in the frame of their goal
    match.endFrame();
    const Decoded decoded = decode(match.file());
    ASSERT_TRUE(decoded.stream.complete) << decoded.stream.error;
    ASSERT_EQ(decoded.stream.timeline.players.size(), 1U);
    const TimelinePlayer& ann = decoded.stream.timeline.players[0];
    // Frame 1 is the second frame, the one holding both the goal and the removal. present turns
    // false while team and goals keep their last values.
    EXPECT_EQ(ann.closedFrame, std::optional<std::uint32_t>{1});
    EXPECT_EQ(ann.last.goals, 2);
    EXPECT_FALSE(ann.last.present);
    EXPECT_EQ(ann.last.team, 0);

    std::ostringstream text;
    TimelineCursor cursor(decoded.stream.timeline);
    cli::writeTimelineText(text, "crafted.replay", cursor, {});
    // The text joins the leave and the stat change of the same frame into one line.
    EXPECT_NE(text.str().find("frame 1  Ann leaves blue; Ann: goals 2\n"), std::string::npos) << text.str();
}

TEST(CraftedStream, AFileWithoutStatisticsTakesEachTeamsScoreFromItsOwnTeam) {
    CraftedMatch match;
    openingFrame(match);
    match.beginFrame(10.5F);
    match.beginUpdate(1);
    match.teamScore(3);
    match.endUpdate();
    match.beginUpdate(2);
    match.teamScore(1);
    match.endUpdate();
    match.endFrame();
    Decoded decoded = decode(match.file());
    ASSERT_TRUE(decoded.stream.complete) << decoded.stream.error;
    // The header has no player statistics, which is what lets completeFromStream fill them in from
    // the stream.
    ASSERT_FALSE(decoded.read.stats.hasPlayerStats);
    // completeFromStream writes into decoded.read.stats, which is why decoded is not const. Each
    // side's score comes from the update on its own team actor: 3 from actor 1, 1 from actor 2.
    const StatsCompletion completion = completeFromStream(decoded.read, decoded.stream);
    EXPECT_TRUE(completion.allFromStream);
    EXPECT_EQ(decoded.read.stats.team0Score, 3);
    EXPECT_EQ(decoded.read.stats.team1Score, 1);
    ASSERT_EQ(decoded.read.stats.players.size(), 1U);
    EXPECT_EQ(decoded.read.stats.players[0].name, "Ann");
}

TEST(CraftedStream, ALineOnAFrameThatChangesTheClockAndACountShowsTheNewClock) {
    CraftedMatch match;
    openingFrame(match);
    match.beginFrame(10.5F);
    // A game event actor carries the clock: 300 seconds left in frame 1, then 299 in frame 2
    // together with Ann's goal.
    match.spawn(4, kGameEventObject);
    match.beginUpdate(4);
    match.secondsRemaining(300);
    match.endUpdate();
    match.endFrame();
    match.beginFrame(11.5F);
    match.beginUpdate(4);
    match.secondsRemaining(299);
    match.endUpdate();
    match.beginUpdate(3);
    match.goals(1);
    match.endUpdate();
    match.endFrame();
    const Decoded decoded = decode(match.file());
    ASSERT_TRUE(decoded.stream.complete) << decoded.stream.error;
    std::ostringstream text;
    TimelineCursor cursor(decoded.stream.timeline);
    cli::writeTimelineText(text, "crafted.replay", cursor, {});
    // 299 seconds prints as 4:59, so the line shows the clock from its own frame and not the 5:00
    // of the frame before.
    EXPECT_NE(text.str().find("  4:59  frame 2  Ann: goals 1\n"), std::string::npos) << text.str();
}

TEST(CraftedStream, CountsOutsideZeroToAMillionStopTheStream) {
    // -1 and the smallest int32 lie below the range and 1,000,001 lies just above it. The smallest
    // is written as -2147483647 - 1 because the literal 2147483648 does not fit an int32 before it
    // is negated.
    for (const std::int32_t goals : {-1, -2147483647 - 1, 1'000'001}) {
        SCOPED_TRACE(goals);
        CraftedMatch match;
        openingFrame(match);
        match.beginFrame(10.5F);
        match.beginUpdate(3);
        match.goals(goals);
        match.endUpdate();
        match.endFrame();
        const Decoded decoded = decode(match.file());
        EXPECT_FALSE(decoded.stream.complete);
        // The error must say where decoding stopped, frame 1 and a bit offset, and which property
        // held which value.
        EXPECT_NE(decoded.stream.error.find("frame 1, bit offset "), std::string::npos) << decoded.stream.error;
        EXPECT_NE(decoded.stream.error.find("TAGame.PRI_TA:MatchGoals is " + std::to_string(goals) +
                                            ", not a count (0..1000000)"),
                  std::string::npos)
            << decoded.stream.error;
    }
    // The upper bound itself is still a valid count.
    CraftedMatch highest;
    openingFrame(highest);
    highest.beginFrame(10.5F);
    highest.beginUpdate(3);
    highest.goals(1'000'000);
    highest.endUpdate();
    highest.endFrame();
    EXPECT_TRUE(decode(highest.file()).stream.complete);
}

TEST(CraftedStream, ANegativeFrameCountIsAnErrorEvenWithFramesThere) {
    CraftedMatch match;
    openingFrame(match);
    // file(-1) writes -1 as the frame count while a frame still follows. The header reads, but
    // decoding refuses and keeps no player.
    const Decoded decoded = decode(match.file(-1));
    ASSERT_TRUE(decoded.read.readable());
    EXPECT_FALSE(decoded.stream.complete);
    EXPECT_EQ(decoded.stream.error, "NumFrames is -1, not a frame count; the stream is not decoded");
    EXPECT_TRUE(decoded.stream.timeline.players.empty());
}

TEST(CraftedStream, FrameTimesBeyondADayStopTheStream) {
    // One time just past a day and one near the largest float; both must stop the stream.
    for (const float time : {86'400.5F, 3.0e38F}) {
        SCOPED_TRACE(time);
        CraftedMatch match;
        openingFrame(match);
        match.beginFrame(time);
        match.endFrame();
        const Decoded decoded = decode(match.file());
        EXPECT_FALSE(decoded.stream.complete);
        EXPECT_NE(decoded.stream.error.find("is outside 0..86400 seconds"), std::string::npos) << decoded.stream.error;
        // The opening frame's time is kept even though the next frame stops the stream.
        EXPECT_EQ(decoded.stream.timeline.frameTimes.size(), 1U);
    }
    CraftedMatch lastSecond;
    openingFrame(lastSecond);
    lastSecond.beginFrame(86'400.0F);
    lastSecond.endFrame();
    // Exactly 86,400 seconds is still inside the range.
    EXPECT_TRUE(decode(lastSecond.file()).stream.complete);
}

// A body changed after it was written, its CRC left as it was: the header alone, and a warning why.
TEST(CraftedStream, ABodyThatFailsItsCrcIsNotUsedUnlessAccepted) {
    CraftedMatch match;
    openingFrame(match);
    match.beginFrame(10.5F);
    match.beginUpdate(3);
    match.goals(2);
    match.endUpdate();
    match.endFrame();
    std::vector<std::uint8_t> file = match.file();
    // Only the body changes, so the header stays readable and the mismatch is found in the body
    // alone.
    file[match.streamOffset() + 20] ^= 0x01;  // inside the opening frame's name
    ScratchFolder folder("crafted-crc");
    const auto path = folder.write("changed.replay", file);

    // By default a bad CRC keeps the stream out. Only the header is read, with one warning, and
    // the stream error repeats the mismatch.
    const MatchFile strict = readMatchFile(path);
    EXPECT_FALSE(strict.stream.complete);
    ASSERT_EQ(strict.header.warnings.size(), 1U);
    EXPECT_TRUE(strict.header.warnings[0].starts_with("body crc mismatch at offset ")) << strict.header.warnings[0];
    EXPECT_TRUE(strict.header.warnings[0].ends_with("; the stream is not used, only the header"))
        << strict.header.warnings[0];
    EXPECT_NE(strict.stream.error.find("body crc mismatch"), std::string::npos) << strict.stream.error;

    // With acceptBadCrc the same warning stays, now ending in " (accepted)".
    const MatchFile accepted = readMatchFile(path, ReadOptions{.acceptBadCrc = true});
    ASSERT_EQ(accepted.header.warnings.size(), 1U);
    EXPECT_TRUE(accepted.header.warnings[0].ends_with(" (accepted)")) << accepted.header.warnings[0];

    // The unchanged file from the same match reads without warnings, so the flipped bit alone
    // caused the mismatch.
    const MatchFile whole = readMatchFile(folder.write("whole.replay", match.file()));
    EXPECT_TRUE(whole.stream.complete) << whole.stream.error;
    EXPECT_TRUE(whole.header.warnings.empty());
}

// The most a decoding holds at once, its tables included, against the file: docs/commands.md
// promises a small multiple.
std::int64_t peakBytesOfDecoding(const std::vector<std::uint8_t>& file) {
    const ReplayReadResult read = readReplayBytes(file, "crafted.replay");
    EXPECT_TRUE(read.readable());
    // Created after the header is read and before decoding starts, so the peak it reports covers
    // the decode.
    const AllocationProbe probe;
    const StreamDecodeResult stream = decodeMatchStream(file, read.header, read.stats);
    EXPECT_TRUE(stream.complete) << stream.error;
    return probe.peakBytes();
}

// Thousands of players open over thousands of frames where nothing happens to them: a frame's end looks
// only at the players its frame touched, so the work is what the stream holds, not open players times
// frames (4,000 x 2,000 = 8,000,000 looks).
TEST(CraftedStream, AFramesEndLooksOnlyAtThePlayersItsFrameTouched) {
    CraftedMatch match(11, 4096);
    match.beginFrame(1.0F);
    match.spawn(1, kTeam0Object);
    constexpr std::uint32_t kPlayers = 4000;
    // 4,000 players are spawned in frame 0, then 1,999 frames are empty. playersLookedAt must stay
    // at 4,000, the spawns alone, and not grow with each frame.
    for (std::uint32_t actor = 2; actor < 2 + kPlayers; ++actor) match.spawn(actor, kPlayerObject);
    match.endFrame();
    for (int frame = 1; frame < 2000; ++frame) {
        match.beginFrame(1.0F + 0.01F * static_cast<float>(frame));
        match.endFrame();
    }
    const Decoded decoded = decode(match.file());
    ASSERT_TRUE(decoded.stream.complete) << decoded.stream.error;
    // Frame 0 plus the 1,999 empty frames makes 2,000 frame times.
    EXPECT_EQ(decoded.stream.timeline.frameTimes.size(), 2000U);
    EXPECT_EQ(decoded.stream.playersLookedAt, kPlayers);
}

TEST(CraftedStream, MemoryStaysASmallMultipleOfTheFile) {
    // A build that cannot count bytes held has no peak to compare, so the test is skipped.
    if (!byteCountingAvailable()) GTEST_SKIP() << "bytes held are not counted in this build";
    // Long names that never change, and a count that changes every frame for every player.
    CraftedMatch names(11, 64);
    names.beginFrame(1.0F);
    names.spawn(1, kTeam0Object);
    for (std::uint32_t actor = 2; actor < 34; ++actor) {
        names.spawn(actor, kPlayerObject);
        names.beginUpdate(actor);
        // Each of the 32 players gets a 1000-character name of one letter, cycling through A to Z
        // by actor, so these names take up much of the file.
        names.name(std::string(1000, static_cast<char>('A' + actor % 26)));
        names.teamLink(1);
        names.endUpdate();
    }
    names.endFrame();
    for (int frame = 1; frame <= 400; ++frame) {
        names.beginFrame(1.0F + 0.03F * static_cast<float>(frame));
        for (std::uint32_t actor = 2; actor < 34; ++actor) {
            names.beginUpdate(actor);
            // Every frame sets each of the 32 players' goals to the frame number, over 400 frames.
            names.goals(frame);
            names.endUpdate();
        }
        names.endFrame();
    }
    // Many objects of one class, each spawned once, the class declaring a wide table.
    CraftedMatch objects(11, 4096);
    objects.addPlayerObjects(2000);
    objects.widenPlayerClass();
    objects.beginFrame(1.0F);
    // Object i is spawned from the i-th object added after the crafted ones, so each of the 2000
    // is spawned exactly once.
    for (std::uint32_t i = 0; i < 2000; ++i) objects.spawn(i, kCraftedObjectCount + static_cast<std::int32_t>(i));
    objects.endFrame();

    for (const auto& file : {names.file(), objects.file()}) {
        const std::int64_t held = peakBytesOfDecoding(file);
        SCOPED_TRACE(std::to_string(held) + " bytes at most for a file of " + std::to_string(file.size()));
        // Both files must peak within 12 times their own size.
        EXPECT_LE(held, 12 * static_cast<std::int64_t>(file.size()));
    }
}

}  // namespace
}  // namespace korvel::test
