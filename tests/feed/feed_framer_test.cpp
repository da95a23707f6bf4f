// The framer: objects split at every byte, merged within one read, braces and quotes inside names,
// stray bytes, the size cap and the resynchronisation after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/feed/feed_framer.h"
#include "tests/feed/example_sequence.h"

namespace korvel::test {
namespace {

using feed::FeedFramer;
using feed::Frame;

// The lines are joined with no separator, so the framer has to find object boundaries from braces
// alone.
std::string exampleBytes() {
    std::string bytes;
    for (const std::string_view line : kExampleSequence) bytes += line;
    return bytes;
}

// Both tooLarge and tooDeep frames become "<dropped>", so one list can be compared against the
// objects expected.
std::vector<std::string> objectsOf(const std::vector<Frame>& frames) {
    std::vector<std::string> objects;
    for (const Frame& frame : frames) objects.push_back(frame.kind == Frame::Kind::object ? frame.text : "<dropped>");
    return objects;
}

// All reads go to one framer in order. A partial object at the end of one read carries into the
// next, and frames collect in a single vector.
std::vector<std::string> frameAll(FeedFramer& framer, const std::vector<std::string_view>& reads) {
    std::vector<Frame> frames;
    for (const std::string_view read : reads) framer.append(read, frames);
    return objectsOf(frames);
}

const std::vector<std::string> kExampleObjects(kExampleSequence.begin(), kExampleSequence.end());

TEST(FeedFramer, ExampleSequenceInOneRead) {
    FeedFramer framer;
    EXPECT_EQ(frameAll(framer, {exampleBytes()}), kExampleObjects);
    EXPECT_EQ(framer.strayBytes(), 0u);
    EXPECT_EQ(framer.pendingBytes(), 0u);
}

TEST(FeedFramer, ExampleSequenceSplitAtEveryByteOffset) {
    const std::string bytes = exampleBytes();
    // The split runs from 0 to the full size inclusive, so an empty first read and an empty second
    // read are both covered.
    for (std::size_t split = 0; split <= bytes.size(); ++split) {
        SCOPED_TRACE(split);
        FeedFramer framer;
        const std::string_view view(bytes);
        ASSERT_EQ(frameAll(framer, {view.substr(0, split), view.substr(split)}), kExampleObjects);
    }
}

TEST(FeedFramer, ExampleSequenceOneByteAtATime) {
    const std::string bytes = exampleBytes();
    FeedFramer framer;
    std::vector<std::string_view> reads;
    for (std::size_t at = 0; at < bytes.size(); ++at) reads.push_back(std::string_view(bytes).substr(at, 1));
    EXPECT_EQ(frameAll(framer, reads), kExampleObjects);
}

// The framer tracks strings and escapes, so braces inside quotes never count. In "stray bytes
// skipped", x, x, }, ], " and q are the six stray bytes. Whitespace between objects is not stray,
// and an unfinished object yields no frame at all.
TEST(FeedFramer, Cases) {
    const struct {
        const char* what;
        std::vector<std::string_view> reads;
        std::vector<std::string> objects;
        std::size_t stray;
    } cases[] = {
        {"braces inside a name", {R"({"N":"a}b{{"}{"M":1})"}, {R"({"N":"a}b{{"})", R"({"M":1})"}, 0},
        {"escaped quote then brace", {R"({"N":"x\"}y"})"}, {R"({"N":"x\"}y"})"}, 0},
        {"escaped backslash ends the string", {R"({"N":"x\\"}{"M":2})"}, {R"({"N":"x\\"})", R"({"M":2})"}, 0},
        {"split right after a backslash", {R"({"N":"x\)", R"("}"})"}, {R"({"N":"x\"}"})"}, 0},
        {"split inside a string", {R"({"N":"a{)", R"(b"})"}, {R"({"N":"a{b"})"}, 0},
        {"nested objects", {R"({"a":{"b":{}},"c":[{}]})"}, {R"({"a":{"b":{}},"c":[{}]})"}, 0},
        {"whitespace between objects is not stray", {"{}\r\n {} \t"}, {"{}", "{}"}, 0},
        {"stray bytes skipped", {"xx}]{}\"q{}"}, {"{}", "{}"}, 6},
        {"a bracket cannot end the object", {R"({"a":]}{})"}, {R"({"a":]})", "{}"}, 0},
        {"unfinished object waits", {R"({"a":1)"}, {}, 0},
        {"UTF-8 names pass as bytes", {"{\"N\":\"K\xC3\xB8w{\"}"}, {"{\"N\":\"K\xC3\xB8w{\"}"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FeedFramer framer;
        EXPECT_EQ(frameAll(framer, c.reads), c.objects);
        EXPECT_EQ(framer.strayBytes(), c.stray);
    }
}

// A cap of 16 bytes: the first read brings 19 bytes with no end. Only one tooLarge frame comes out
// for the whole dropped object, and the bytes skipped before the next { yield none.
TEST(FeedFramer, PastTheCapDropsAndResyncsAtTheNextBrace) {
    FeedFramer framer(16);
    std::vector<Frame> frames;
    // 19 bytes without an end: dropped at the 17th; the `{` inside it after the cap starts anew.
    framer.append(R"({"a":"0123456789012)", frames);
    framer.append(R"(34"}{"b":1})", frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].kind, Frame::Kind::tooLarge);
    EXPECT_EQ(frames[1].kind, Frame::Kind::object);
    EXPECT_EQ(frames[1].text, R"({"b":1})");
}

// The cap is inclusive. {"b":1} is exactly 7 bytes and passes, while {"bc":1} is 8 and is dropped.
TEST(FeedFramer, AnObjectExactlyAtTheCapPasses) {
    FeedFramer framer(7);
    std::vector<Frame> frames;
    framer.append(R"({"b":1}{"bc":1})", frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].text, R"({"b":1})");
    EXPECT_EQ(frames[1].kind, Frame::Kind::tooLarge);
}

// A depth of 2 counts arrays as well as objects. {"a":[{"b":1}]} reaches 3 and is dropped whole,
// not just its inner object, while {"a":[]} at depth 2 passes.
TEST(FeedFramer, TooDeepIsDroppedWholeAndTheNextObjectReads) {
    FeedFramer framer(1024, 2);
    std::vector<Frame> frames;
    framer.append(R"({"a":[{"b":1}]}{"a":[]})", frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].kind, Frame::Kind::tooDeep);
    EXPECT_EQ(frames[1].text, R"({"a":[]})");
}

TEST(FeedFramer, ResetForgetsThePartialObject) {
    FeedFramer framer;
    std::vector<Frame> frames;
    // The partial object ends inside an open string. Without the reset, the bytes of {"b":2} would
    // be read as continuing that string.
    framer.append(R"({"a":"half)", frames);
    framer.reset();
    framer.append(R"({"b":2})", frames);
    EXPECT_EQ(objectsOf(frames), std::vector<std::string>{R"({"b":2})"});
}

}  // namespace
}  // namespace korvel::test
