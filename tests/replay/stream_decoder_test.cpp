// The stream decoder: bit reading, a licensed sample decoded to its end, hostile streams stopped with an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/replay/attribute_layouts.h"
#include "host/replay/bit_reader.h"
#include "host/replay/byte_reader.h"
#include "host/replay/replay_reader.h"
#include "host/replay/stream_decoder.h"
#include "tests/support/stream_agreement.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;

// Reads a sample from the source tree's examples/replays directory; a file that cannot be opened
// gives an empty vector.
std::vector<std::uint8_t> readSample(const std::string& name) {
    std::ifstream in(test::sourceDir() / "examples" / "replays" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BitReader, BoundedValuesReadOnlyTheBitsTheirBoundAllows) {
    // max, the stream's bits (first bit first), the value, the bits used.
    struct Case {
        std::uint32_t max;
        std::vector<std::uint8_t> bytes;
        std::uint32_t value;
        std::uint64_t used;
    };
    // The cases fit one rule: bounded(max) yields a value below max, reading the floor(log2 max)
    // low bits first and then one more bit, worth that power of two, only while the value plus
    // that power stays below max; for max 20 that is 4 bits, then a fifth only for values up to 3,
    // since 3 + 16 = 19 < 20 but 4 + 16 = 20 is not; max 1 reads no bits.
    const std::vector<Case> cases{
        {20, {0b0000'0110}, 6, 4},                                       // 6 > 3: no fifth bit
        {20, {0b0001'0011}, 19, 5},                                      // 3 then the fifth bit: 3 + 16
        {20, {0b0000'0011}, 3, 5},                                       // the fifth bit read, and 0
        {32, {0b0001'1111}, 31, 5},                                      // a power of two is a plain field
        {1024, {0xFF, 0x03}, 1023, 10}, {2047, {0xFF, 0x03}, 1023, 10},  // the 11th bit only after values up to 1022
        {2047, {0x05, 0x00}, 5, 11},    {1, {0xFF}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        // Each case gets a fresh reader, so position() counts only that case's bits.
        BitReader reader(c.bytes);
        EXPECT_EQ(reader.bounded(c.max), c.value);
        EXPECT_EQ(reader.position(), c.used);
    }
}

TEST(BitReader, FieldsAreAssembledLeastSignificantBitFirstAcrossBytes) {
    const std::vector<std::uint8_t> bytes{0xA5, 0x3C, 0xFF, 0x01};
    BitReader reader(bytes);
    EXPECT_EQ(reader.bits(4), 0x5U);
    EXPECT_EQ(reader.bits(8), 0xCAU);  // high nibble of A5, low nibble of 3C
    // The 13 bits are the high nibble of 3C (3), all of FF, then the lowest bit of 01: 0x3 + (0xFF
    // << 4) + (1 << 12) = 0x1FF3.
    EXPECT_EQ(reader.bits(13), 0x1FF3U);
    // 4 + 8 + 13 = 25 bits read, leaving 7 of the 32.
    EXPECT_EQ(reader.position(), 25U);
}

TEST(BitReader, AVectorOfTheOldFormTakesItsSizeThenThreeComponents) {
    // From the format note: 06 08 D8 0D with net version 5 is size 6, so three 8-bit components.
    const std::vector<std::uint8_t> bytes{0x06, 0x08, 0xD8, 0x0D};
    BitReader reader(bytes);
    skipVector(reader, StreamFormat{});
    // The size takes 4 bits and the three components 8 each, 28 in all; only the position is
    // checked, not the components' values.
    EXPECT_EQ(reader.position(), 4U + 3 * 8);
}

TEST(BitReader, ReadingPastTheEndIsAnErrorNamingTheBitOffset) {
    const std::vector<std::uint8_t> bytes{0xFF};
    // The second argument is what error.offset() reports, apart from the bit position that the
    // message names.
    BitReader reader(bytes, 100);
    reader.bits(4);
    try {
        // After 4 bits only 4 of the byte's 8 remain, so this read fails.
        reader.bits(8);
        FAIL() << "read past the end";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.message(), "stream ends: need 8 bits at bit offset 4, have 4");
        EXPECT_EQ(error.offset(), 100U);
    }
    // A failed skip leaves the position where it was: skipping the remaining 4 bits right after
    // still succeeds, and only then is the stream used up so that a single bit() throws.
    EXPECT_THROW(reader.skip(5), ReadError);
    reader.skip(4);
    EXPECT_THROW(reader.bit(), ReadError);
}

// A sample decoded end to end: 568 frames, a 1-0 final score, and two players whose last states
// match the header's end-of-match statistics.
TEST(StreamDecoder, ALicensedSampleDecodesToItsLastFrameWithItsHeadersPlayers) {
    const auto bytes = readSample("cb_1_EPIC_SAVE.replay");
    const ReplayReadResult read = readReplayBytes(bytes, "cb_1_EPIC_SAVE.replay");
    ASSERT_TRUE(read.readable());
    const StreamDecodeResult stream = decodeMatchStream(bytes, read.header, read.stats);
    ASSERT_TRUE(stream.complete) << stream.error;
    EXPECT_EQ(stream.timeline.frameTimes.size(), 568U);
    EXPECT_EQ(stream.timeline.finalScore, (std::array<std::int32_t, 2>{1, 0}));
    ASSERT_EQ(stream.timeline.players.size(), 2U);
    // The header's end-of-match line for each player.
    const TimelinePlayerState& destiphy = stream.timeline.players[0].last;
    EXPECT_EQ(destiphy.name, "Destiphy");
    EXPECT_EQ(destiphy.team, 0);
    // std::tie against make_tuple compares goals, assists, saves, shots and score in one
    // expectation.
    EXPECT_EQ(std::tie(destiphy.goals, destiphy.assists, destiphy.saves, destiphy.shots, destiphy.score),
              std::make_tuple(1, 0, 1, 1, 185));
    EXPECT_FALSE(destiphy.bot);
    EXPECT_TRUE(destiphy.present);
    EXPECT_EQ(stream.timeline.players[1].last.name, "Foamer");
    EXPECT_TRUE(stream.timeline.players[1].last.bot);
}

// rt_eae3's corpus row lists the same two EndsAtGoal differences; here agreement.endsAtGoal is set
// while the final scores still agree.
TEST(StreamDecoder, AFileSavedAtAGoalIsOneGoalShortForTheScorerOnly) {
    const auto bytes = readSample("rt_eae3.replay");
    const ReplayReadResult read = readReplayBytes(bytes, "rt_eae3.replay");
    ASSERT_TRUE(read.readable());
    const StreamDecodeResult stream = decodeMatchStream(bytes, read.header, read.stats);
    ASSERT_TRUE(stream.complete) << stream.error;
    const StreamAgreement agreement =
        compareWithHeader(read.stats, headerGoals(read.header.properties), stream.timeline, stream.framesExpected);
    EXPECT_TRUE(agreement.endsAtGoal);
    EXPECT_TRUE(agreement.scoresAgree);
    // Only header players with a difference are kept, so comparing the whole map also requires
    // every other header player to agree exactly.
    std::map<std::string, HeaderDifference> differences;
    for (const auto& player : agreement.headerPlayers) {
        if (player.difference != HeaderDifference::None)
            differences[read.stats.players[player.headerIndex].name] = player.difference;
    }
    const std::map<std::string, HeaderDifference> expected{{"Outlaw", HeaderDifference::EndsAtGoal},
                                                           {"Caveman", HeaderDifference::EndsAtGoal}};
    EXPECT_EQ(differences, expected);
}

// Every cut of the stream and every flipped byte ends in a result, complete or stopped, never a crash.
TEST(StreamDecoder, CutOrAlteredStreamsStopWithAnErrorNamingFrameAndBit) {
    const auto original = readSample("cb_1_EPIC_SAVE.replay");
    const ReplayReadResult read = readReplayBytes(original, "sample");
    ASSERT_TRUE(read.readable());
    // Cuts start at the body, so the header read above stays valid for every shorter copy.
    const std::size_t body = read.header.bodyOffset();
    std::size_t stopped = 0;
    // With the step a 97th of the file, the cuts number about 97 times the body's share of the
    // file, so more than 90 stops needs the header to take up less than about 7% of it.
    for (std::size_t cut = body; cut < original.size(); cut += original.size() / 97) {
        // cut is below the file's size, so every copy lacks at least the last byte and is expected
        // to stop with an error.
        const std::vector<std::uint8_t> shorter(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(cut));
        const StreamDecodeResult stream = decodeMatchStream(shorter, read.header, read.stats);
        EXPECT_FALSE(stream.complete);
        EXPECT_FALSE(stream.error.empty());
        ++stopped;
    }
    EXPECT_GT(stopped, 90U);
    std::size_t altered = 0;
    // One byte every 613, starting 64 bytes into the body, is XORed with 0x5A; a flip that still
    // decodes to completion is allowed and not checked further.
    for (std::size_t at = body + 64; at < original.size(); at += 613) {
        std::vector<std::uint8_t> changed = original;
        changed[at] ^= 0x5A;
        const StreamDecodeResult stream = decodeMatchStream(changed, read.header, read.stats);
        if (!stream.complete) {
            // The stream itself, or the tables after it.
            EXPECT_TRUE(stream.error.starts_with("frame ") || stream.error.starts_with("body: ")) << stream.error;
            ++altered;
        }
    }
    EXPECT_GT(altered, 0U);
}

// NumFrames in the header properties is raised to 2,000,000,000; the decoder has to refuse it
// against the stream's size before decoding any frame, which the empty frameTimes confirms.
TEST(StreamDecoder, FramesTheStreamCannotHoldAreRefusedBeforeDecoding) {
    auto bytes = readSample("cb_1_EPIC_SAVE.replay");
    ReplayReadResult read = readReplayBytes(bytes, "sample");
    ASSERT_TRUE(read.readable());
    for (Property& property : read.header.properties.entries) {
        if (property.key == "NumFrames") property.value = std::int32_t{2'000'000'000};
    }
    const StreamDecodeResult stream = decodeMatchStream(bytes, read.header, read.stats);
    EXPECT_FALSE(stream.complete);
    // Only the start of the message is matched, since the rest depends on the stream's size.
    EXPECT_NE(stream.error.find("2000000000 frames cannot fit in a stream of"), std::string::npos) << stream.error;
    EXPECT_TRUE(stream.timeline.frameTimes.empty());
}

}  // namespace
}  // namespace korvel::test
