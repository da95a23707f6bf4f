// Corrupt, truncated and mutated files: always an error naming file, offset and expectation, never a crash.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "test_support.h"
#include "tests/support/allocation_watch.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;

using test::AllocationProbe;
using test::buildReplay;
using test::ByteSink;
using test::ListWriter;
using test::readBytes;
using test::ReplayLayout;

// In these files (868.32, net version) the first property key starts at offset 48:
// 8 prefix + 12 versions + 28 class name.
constexpr std::size_t kFirstKey = 48;

// Wraps raw property bytes in a full replay built from a default ReplayLayout, so only the
// property list varies between cases. The offsets the cases expect therefore count from kFirstKey.
std::vector<std::uint8_t> withRawProperties(const std::vector<std::uint8_t>& properties) {
    ReplayLayout layout;
    layout.properties = properties;
    return buildReplay(layout);
}

// Writes one key whose length field is the given value, followed by only four bytes of key data.
// Any length above 4 asks for bytes the header lacks: 0x7FFFFFF0 gives "need 2147483632 bytes at
// offset 52", which is kFirstKey plus the 4-byte length field.
std::vector<std::uint8_t> keyWithLength(std::int32_t length) {
    ByteSink sink;
    sink.i32(length);
    sink.raw({'A', 'B', 'C', 0});
    return withRawProperties(sink.bytes());
}

// Builds an ArrayProperty named Arr whose payload is only the 4-byte count, with no elements after
// it. The reader's checks for a negative count, the 1024 bound and the bytes left therefore all
// meet it at offset 82.
std::vector<std::uint8_t> arrayWithCount(std::int32_t count) {
    ByteSink payload;
    payload.i32(count);
    return withRawProperties(ListWriter().rawProp("Arr", "ArrayProperty", 4, 0, payload.bytes()).bytes());
}

// Wraps an IntProperty leaf in depth StructProperty layers, each named S, so depth 0 is a flat
// list. The nesting test relies on the S.S.S. path this produces.
std::vector<std::uint8_t> nestedStructs(int depth) {
    ListWriter list;
    list.intProp("Leaf", 1);
    for (int i = 0; i < depth; ++i) {
        ListWriter outer;
        outer.structProp("S", "Nested", list);
        // Copies the wrapper into list so the next pass wraps the whole tree built so far.
        list = outer;
    }
    return withRawProperties(list.bytes());
}

// The first PlayerStats entry is well formed and the second has a Name claiming 1000 bytes with
// only three present. The error must therefore carry the full path PlayerStats[1].Name, not just
// the key.
std::vector<std::uint8_t> badSecondPlayerName() {
    ByteSink name;
    name.i32(1000);
    name.raw({'a', 'b', 0});
    ListWriter good;
    good.strProp("Name", "Fine");
    ListWriter bad;
    // 1004 is the 4-byte length field plus the 1000 bytes it claims, so the property size agrees
    // with the string and the failure comes from the string read.
    bad.rawProp("Name", "StrProperty", 1004, 0, name.bytes());
    // Without the closing "None"s the list simply runs out; the name's length fails first.
    std::vector<std::uint8_t> props = ListWriter().arrayProp("PlayerStats", {good, bad}).bytes();
    return withRawProperties(props);
}

std::vector<std::uint8_t> listWithoutTerminator() {
    std::vector<std::uint8_t> props = ListWriter().intProp("A", 1).bytes();
    // A "None" key is a 4-byte length plus "None" and its terminator, 4 + 5 = 9 bytes. Without it
    // the reader goes on to look for another key length and runs out.
    props.resize(props.size() - 9);  // drop the "None" key
    return withRawProperties(props);
}

// The header size field reads 0, so the reader wants an engine version right at offset 8; the
// expected message also reports the CRC failing.
std::vector<std::uint8_t> zeroHeaderSize() {
    std::vector<std::uint8_t> file(24, 0);
    return file;
}

// The size field here reads as the value in the expected message, and only three bytes follow the
// 8-byte prefix. The bound check must fire before the missing data is noticed.
std::vector<std::uint8_t> hugeHeaderSize() { return {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 1, 2, 3}; }

// A header one byte past the bound, all of it present.
std::vector<std::uint8_t> headerPastTheBound() {
    // All 8 + kMaxHeaderSize + 1 bytes are present, so only the size is wrong. The loop writes it
    // little-endian into bytes 0..3, where the header size field sits.
    std::vector<std::uint8_t> file(8 + kMaxHeaderSize + 1, 0);
    const std::uint32_t size = kMaxHeaderSize + 1;
    for (int i = 0; i < 4; ++i) file[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    return file;
}

// A header of exactly the bound: an empty list, then filler the reader leaves unread.
std::vector<std::uint8_t> headerAtTheBound() {
    // Reads the header size an empty list gets from the same little-endian field. It then pads a
    // second empty list with kMaxHeaderSize - emptySize zero bytes, landing the header exactly on
    // the bound.
    const std::vector<std::uint8_t> empty = withRawProperties(ListWriter().bytes());
    const std::uint32_t emptySize =
        empty[0] | empty[1] << 8U | empty[2] << 16U | static_cast<std::uint32_t>(empty[3]) << 24U;
    std::vector<std::uint8_t> properties = ListWriter().bytes();
    properties.resize(properties.size() + (kMaxHeaderSize - emptySize), 0);
    return withRawProperties(properties);
}

std::vector<std::uint8_t> listOfProperties(std::size_t count) {
    ListWriter list;
    for (std::size_t i = 0; i < count; ++i) list.intProp("I", 1);
    return withRawProperties(list.bytes());
}

TEST(HostileInput, CorruptionsAreErrorsNamingFileOffsetAndExpectation) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        std::string message;  // after "synthetic.replay: "
        // 0 turns off the offset check below, so cases with a real offset of 0, like the empty
        // file, are checked by message only.
        std::size_t offset;
    } cases[] = {
        {"empty file", {}, "header size: need 4 bytes at offset 0, have 0", 0},
        {"cut in the prefix", {1, 0, 0, 0, 0, 0}, "header crc: need 4 bytes at offset 4, have 2", 4},
        {"header size beyond the bound", hugeHeaderSize(),
         "header size 2147483647 at offset 0 is more than the limit of 1048576 bytes", 0},
        {"header size one past the bound", headerPastTheBound(),
         "header size 1048577 at offset 0 is more than the limit of 1048576 bytes", 0},
        {"header size beyond the file",
         {0x10, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3},
         "header data: need 16 bytes at offset 8, have 3",
         8},
        {"header size zero", zeroHeaderSize(),
         "engine version: need 4 bytes at offset 8, have 0; the header crc does not match either", 8},
        {"unknown type", withRawProperties(ListWriter().rawProp("Bad", "FooProperty", 4, 0, {0, 0, 0, 0}).bytes()),
         "property Bad: unknown property type \"FooProperty\" at offset 56 (expected Int, Float, QWord, Str, "
         "Name, Bool, Byte, Array or StructProperty)",
         kFirstKey + 8},
        {"key longer than the header", keyWithLength(0x7FFFFFF0),
         "property key data: need 2147483632 bytes at offset 52, have 4", kFirstKey + 4},
        {"most negative key length", keyWithLength(INT32_MIN),
         "property key data: need 4294967296 bytes at offset 52, have 4", kFirstKey + 4},
        {"negative array count", arrayWithCount(-1), "property Arr: array count -1 at offset 82 is negative", 82},
        {"array count beyond the header", arrayWithCount(1000),
         "property Arr: array count 1000 at offset 82 needs at least 9000 bytes, have 9", 82},
        {"array count past the bound", arrayWithCount(1025),
         "property Arr: array count 1025 at offset 82 is more than 1024", 82},
        {"array count of 2^31 - 1", arrayWithCount(INT32_MAX),
         "property Arr: array count 2147483647 at offset 82 is more than 1024", 82},
        {"list longer than the bound", listOfProperties(1025), "property list longer than 1024 properties at offset",
         0},
        {"name longer than the header", badSecondPlayerName(),
         "property PlayerStats[1].Name: string value data: need 1000 bytes at offset", 0},
        {"list without None", listWithoutTerminator(), "property key length: need 4 bytes at offset", 0},
        {"nesting too deep", nestedStructs(20), "levels at offset", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplayReadResult result = readBytes(c.file);
        ASSERT_EQ(result.status, ReplayStatus::Error);
        EXPECT_EQ(replayStatusName(result.status), "error");
        // rfind from position 0 can only match at the start, so this checks that the error begins
        // with the file name.
        EXPECT_EQ(result.error.rfind("synthetic.replay: ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
        if (c.offset != 0) {
            EXPECT_EQ(result.errorOffset, c.offset);
        }
    }
}

TEST(HostileInput, AHeaderOfExactlyTheBoundIsRead) {
    const std::vector<std::uint8_t> file = headerAtTheBound();
    // Guards the builder: if the padding misses the bound, the test would not exercise the
    // inclusive limit.
    ASSERT_EQ(test::headerEnd(file), 8 + kMaxHeaderSize);
    const ReplayReadResult result = readBytes(file);
    EXPECT_NE(result.status, ReplayStatus::Error) << result.error;
    ASSERT_FALSE(result.warnings.empty());
    EXPECT_NE(result.warnings.front().find(" unread header bytes after the property list"), std::string::npos);
}

// A 1024-property list and a 1024-entry array of empty lists both read, the counterparts of the
// failing 1025 cases above.
TEST(HostileInput, ListsAndArraysUpToTheirBoundsRead) {
    EXPECT_TRUE(readBytes(listOfProperties(1024)).readable());
    std::vector<ListWriter> empty(1024);
    const ReplayReadResult array = readBytes(withRawProperties(ListWriter().arrayProp("A", empty).bytes()));
    EXPECT_TRUE(array.readable()) << array.error;
}

TEST(HostileInput, NestingIsBoundedAndNamesThePath) {
    // kMaxNesting layers read and one more fails. The error must name the path through each S and
    // state the limit as 16 levels.
    ASSERT_TRUE(readBytes(nestedStructs(kMaxNesting)).readable());
    const ReplayReadResult tooDeep = readBytes(nestedStructs(kMaxNesting + 1));
    ASSERT_FALSE(tooDeep.readable());
    EXPECT_NE(tooDeep.error.find("property S.S.S."), std::string::npos) << tooDeep.error;
    EXPECT_NE(tooDeep.error.find("property lists nested deeper than 16 levels"), std::string::npos) << tooDeep.error;
}

// The same file is read twice. By default a bad CRC is an error at offset 4, where the stored CRC
// sits. With acceptBadCrc the five players still read and the mismatch is the only warning, marked
// accepted.
TEST(HostileInput, HeaderCrcMismatchIsAnErrorUnlessAccepted) {
    ReplayLayout layout = test::modernMatch();
    layout.validCrc = false;
    const std::vector<std::uint8_t> file = buildReplay(layout);

    const ReplayReadResult strict = readBytes(file);
    ASSERT_EQ(strict.status, ReplayStatus::Error);
    EXPECT_NE(strict.error.find("synthetic.replay: a damaged saved match (header crc mismatch at offset 4: stored 0x"),
              std::string::npos)
        << strict.error;
    EXPECT_EQ(strict.errorOffset, 4u);

    const ReplayReadResult accepted = readBytes(file, {.acceptBadCrc = true});
    ASSERT_EQ(accepted.status, ReplayStatus::Ok) << accepted.error;
    EXPECT_EQ(accepted.stats.players.size(), 5u);
    ASSERT_EQ(accepted.warnings.size(), 1u);
    EXPECT_NE(accepted.warnings[0].find("header crc mismatch"), std::string::npos);
    EXPECT_NE(accepted.warnings[0].find("(accepted)"), std::string::npos);
}

TEST(HostileInput, EveryCutIsAnErrorBeforeTheHeaderEndsAndAWarningAfter) {
    const std::vector<std::uint8_t> file = buildReplay(test::modernMatch());
    const std::size_t headerEnd = test::headerEnd(file);
    for (std::size_t length = 0; length <= file.size(); ++length) {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        const ReplayReadResult result = readBytes(prefix);
        // headerEnd is the first byte past the header, so a prefix of exactly headerEnd bytes
        // holds the whole header and takes the readable branch.
        if (length < headerEnd) {
            ASSERT_EQ(result.status, ReplayStatus::Error);
            ASSERT_NE(result.error.find(" at offset "), std::string::npos) << result.error;
            ASSERT_LE(result.errorOffset, length);
        } else {
            ASSERT_EQ(result.status, ReplayStatus::Ok) << result.error;
            ASSERT_EQ(result.stats.players.size(), 5u);
            // Only the whole file reads without warnings; every shorter prefix past the header
            // must warn.
            ASSERT_EQ(result.warnings.empty(), length == file.size()) << test::joined(result.warnings);
        }
    }
}

// Starts at 8 because bytes 0..7 are the size and CRC fields. Each byte first gets a single-bit
// flip the strict read must reject. An inversion of the whole byte is then read with acceptBadCrc,
// so the parser meets the damaged structure itself.
TEST(HostileInput, EveryChangedHeaderByteFailsTheCrcAndNeverCrashesWhenAccepted) {
    const std::vector<std::uint8_t> file = buildReplay(test::modernMatch(2));
    const std::size_t headerEnd = test::headerEnd(file);
    int readableWhenAccepted = 0;
    for (std::size_t at = 8; at < headerEnd; ++at) {
        SCOPED_TRACE(at);
        std::vector<std::uint8_t> changed = file;
        changed[at] ^= 0x01;
        // Any change confined to 32 bits is caught by a 32-bit CRC.
        ASSERT_FALSE(readBytes(changed).readable());
        // Rebuilt from the original byte, so this inverts all eight bits instead of stacking on
        // the earlier flip.
        changed[at] = static_cast<std::uint8_t>(file[at] ^ 0xFF);
        if (readBytes(changed, {.acceptBadCrc = true}).readable()) ++readableWhenAccepted;
    }
    // Plenty of changes hit values, not structure, and still read.
    EXPECT_GT(readableWhenAccepted, 0);
}

// Each of 3000 rounds overwrites 1 to 6 random header bytes and reads with acceptBadCrc, so the
// CRC cannot stop the damage before parsing. Any failure must still name an offset; the fixed seed
// repeats the same mutations on every run.
TEST(HostileInput, RandomMutationsNeverCrash) {
    const std::vector<std::uint8_t> file = buildReplay(test::modernMatch(2));
    std::mt19937 random(20261215);
    // Positions span the whole header, prefix included, so the size field itself can be hit.
    std::uniform_int_distribution<std::size_t> position(0, test::headerEnd(file) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> changes(1, 6);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> changed = file;
        for (int i = changes(random); i > 0; --i) changed[position(random)] = static_cast<std::uint8_t>(byte(random));
        const ReplayReadResult result = readBytes(changed, {.acceptBadCrc = true});
        if (!result.readable()) {
            ASSERT_NE(result.error.find("offset"), std::string::npos) << result.error;
        }
    }
}

// Each file claims a length or count far beyond its bytes. The largest allocation the probe
// reports must stay within the file's size or 1024 bytes, whichever is larger, so no claimed
// length sizes a buffer before it is checked.
TEST(HostileInput, NoAllocationIsSizedByAnUncheckedLength) {
    const std::vector<std::vector<std::uint8_t>> files = {hugeHeaderSize(),          keyWithLength(0x7FFFFFF0),
                                                          keyWithLength(INT32_MIN),  arrayWithCount(100000000),
                                                          arrayWithCount(INT32_MAX), badSecondPlayerName()};
    for (const auto& file : files) {
        AllocationProbe probe;
        const ReplayReadResult result = readBytes(file);
        EXPECT_FALSE(result.readable());
        EXPECT_LE(probe.largest(), std::max<std::size_t>(file.size(), 1024)) << result.error;
    }
}

}  // namespace
}  // namespace korvel::test
