// Test draw_call_json.cpp: the draw log as a page receives it, with hostile texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/canvas/draw_call_json.h"

namespace korvel::test {
namespace {

using canvas::DrawCall;

// The scales default to 1.5, which the scale check in the hostile-text test expects.
DrawCall textCall(std::string bytes, float xScale = 1.5F, float yScale = 1.5F) {
    DrawCall call;
    call.kind = DrawCall::Kind::Text;
    call.text = std::move(bytes);
    call.xScale = xScale;
    call.yScale = yScale;
    return call;
}

// The expected JSON shows which fields each kind uses: Size uses a and b as width and height,
// Color uses a to d as rgba, Rect uses a,b as from and c,d as to, and Position uses a,b as at.
DrawCall intCall(DrawCall::Kind kind, int a, int b, int c = 0, int d = 0) {
    DrawCall call;
    call.kind = kind;
    call.a = a;
    call.b = b;
    call.c = c;
    call.d = d;
    return call;
}

TEST(DrawCallJson, EveryCallKindInOrderOnOneLine) {
    DrawCall frame;
    frame.kind = DrawCall::Kind::Frame;
    // The frame number is above 2^32, and the expected output prints it whole.
    frame.frame = 5'000'000'000;
    const std::vector<DrawCall> calls = {frame,
                                         intCall(DrawCall::Kind::Size, 1920, 1080),
                                         intCall(DrawCall::Kind::Color, 0, 0, 0, 173),
                                         intCall(DrawCall::Kind::Rect, 1670, 0, 1970, 250),
                                         intCall(DrawCall::Kind::Position, 1685, 15),
                                         textCall("Korvel Rating", 2.0F, 2.0F)};
    // The output is one compact array with one object per call, in input order. A text call
    // carries both "text" and "bytes", and scales are printed with a decimal point ("2.0").
    EXPECT_EQ(canvas::drawCallsJson(calls),
              R"([{"call":"frame","frame":5000000000},{"call":"size","width":1920,"height":1080},)"
              R"({"call":"color","rgba":[0,0,0,173]},{"call":"rect","from":[1670,0],"to":[1970,250]},)"
              R"({"call":"position","at":[1685,15]},)"
              R"({"call":"text","text":"Korvel Rating","bytes":"\"Korvel Rating\"","scale":[2.0,2.0]}])");
    // An empty list gives an empty array.
    EXPECT_EQ(canvas::drawCallsJson({}), "[]");
}

// When the output is parsed back, "text" follows the display-text replacement: bidirectional
// controls, newline and NUL become marks, while Hebrew letters and valid accented letters stay.
// "bytes" escapes every non-ASCII or control byte as lowercase \xNN, even in valid UTF-8.
TEST(DrawCallJson, HostileTextsArriveAsDataThatShowsWhatWasDrawn) {
    const std::string mark = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;   // "text" as a JSON reader gets it back
        std::string quoted;  // "bytes": the draw log's quoting
    };
    const Case cases[] = {
        {"quotes", "Say \"hi\": 1.00", "Say \"hi\": 1.00", R"("Say \"hi\": 1.00")"},
        {"backslashes", "a\\b\\\\: 2.00", "a\\b\\\\: 2.00", R"("a\\b\\\\: 2.00")"},
        {"markup", "<script>alert(1)</script>", "<script>alert(1)</script>", R"("<script>alert(1)</script>")"},
        {"utf-8 kept", "Zo\xC3\xAB: 3.00", "Zo\xC3\xAB: 3.00", R"("Zo\xc3\xab: 3.00")"},
        {"name cut inside a character", "Zo\xC3...: 4.00", "Zo" + mark + "...: 4.00", R"("Zo\xc3...: 4.00")"},
        {"latin-1 and 0xFF", "Jos\xE9\xFF", "Jos" + mark + mark, R"("Jos\xe9\xff")"},
        {"newline and nul", std::string("a\nb\0c", 5), "a" + mark + "b" + mark + "c", R"("a\x0ab\x00c")"},
        {"right-to-left override",
         "\xE2\x80\xAE"
         "Eve: 10.00",
         mark + "Eve: 10.00", R"("\xe2\x80\xaeEve: 10.00")"},
        {"isolate and pop",
         "A\xE2\x81\xA7"
         "B\xE2\x81\xA9: 5.00",
         "A" + mark + "B" + mark + ": 5.00", R"("A\xe2\x81\xa7B\xe2\x81\xa9: 5.00")"},
        {"embedding",
         "\xE2\x80\xAB"
         "x",
         mark + "x", R"("\xe2\x80\xabx")"},
        {"hebrew letters stay", "\xD7\x90\xD7\x91: 6.00", "\xD7\x90\xD7\x91: 6.00", R"("\xd7\x90\xd7\x91: 6.00")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = canvas::drawCallsJson({textCall(c.bytes)});
        // The output must be one line, so the newline in the case text has to arrive escaped
        // rather than raw.
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;
        // If parse throws, gtest reports the exception as a failure of this test.
        const nlohmann::json read = nlohmann::json::parse(line);  // throws on a line that is not JSON
        ASSERT_EQ(read.size(), 1U);
        EXPECT_EQ(read[0]["call"], "text");
        EXPECT_EQ(read[0]["text"].get<std::string>(), c.shown);
        EXPECT_EQ(read[0]["bytes"].get<std::string>(), c.quoted);
        // Comparing with the parsed "[1.5,1.5]" compares JSON values rather than how the floats
        // are printed.
        EXPECT_EQ(read[0]["scale"], nlohmann::json::parse("[1.5,1.5]"));
    }
}

// The frame index is the only difference sameDrawing ignores. Text, scale, call count and rect
// coordinates all count.
TEST(DrawCallJson, TheSameDrawingWhateverTheFrameIndex) {
    DrawCall first;
    first.kind = DrawCall::Kind::Frame;
    first.frame = 1;
    DrawCall later = first;
    later.frame = 2;
    const std::vector<DrawCall> a = {first, textCall("Ava: 1.00")};
    EXPECT_TRUE(canvas::sameDrawing(a, {later, textCall("Ava: 1.00")}));
    EXPECT_FALSE(canvas::sameDrawing(a, {later, textCall("Ava: 1.01")}));
    // Only xScale changes here, and a single differing scale is enough to make the drawings
    // differ.
    EXPECT_FALSE(canvas::sameDrawing(a, {later, textCall("Ava: 1.00", 2.0F)}));
    // A list with fewer calls is not the same drawing.
    EXPECT_FALSE(canvas::sameDrawing(a, {later}));
    EXPECT_FALSE(
        canvas::sameDrawing({intCall(DrawCall::Kind::Rect, 0, 0, 1, 1)}, {intCall(DrawCall::Kind::Rect, 0, 0, 1, 2)}));
}

}  // namespace
}  // namespace korvel::test
