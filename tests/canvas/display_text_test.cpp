// Text made safe for the font renderer: valid UTF-8 passes, everything else becomes U+FFFD.
#include <gtest/gtest.h>

#include "host/canvas/display_text.h"

namespace korvel::test {
namespace {

// This is U+FFFD encoded in UTF-8, the mark that replaces each rejected byte.
constexpr const char* kMark = "\xEF\xBF\xBD";

// Each rejected byte gets its own mark. A cut three-byte sequence of two bytes gives two marks, an
// overlong three-byte form gives three, and a four-byte value past U+10FFFF gives four. Controls
// that are valid UTF-8 (NUL, newline, tab, DEL and the two-byte U+0085) are also replaced, one
// mark per byte, while U+00A0 stays.
TEST(DisplayText, KeepsWellFormedTextAndReplacesTheRest) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    const std::string mark = kMark;
    const Case cases[] = {
        {"ascii", "Alpha: 50.00", "Alpha: 50.00"},
        {"empty", "", ""},
        {"two-byte", "Zo\xC3\xAB", "Zo\xC3\xAB"},
        {"three-byte", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"four-byte", "\xF0\x9F\x9A\x97", "\xF0\x9F\x9A\x97"},
        {"name cut inside a character", "Zo\xC3...", "Zo" + mark + "..."},
        {"cut three-byte", "\xE2\x82", mark + mark},
        {"stray continuation",
         "\x80"
         "A",
         mark + "A"},
        {"latin-1 byte", "Jos\xE9", "Jos" + mark},
        {"overlong slash", "\xC0\xAF", mark + mark},
        {"overlong three-byte", "\xE0\x80\xAF", mark + mark + mark},
        {"surrogate", "\xED\xA0\x80", mark + mark + mark},
        {"past U+10FFFF", "\xF4\x90\x80\x80", mark + mark + mark + mark},
        {"0xFF", "\xFF", mark},
        {"nul", std::string("A\0B", 3), "A" + mark + "B"},
        {"newline and tab", "A\nB\tC", "A" + mark + "B" + mark + "C"},
        {"delete and C1 control", "\x7F\xC2\x85", mark + mark + mark},
        {"no-break space stays", "\xC2\xA0", "\xC2\xA0"},
    };
    for (const Case& text : cases) {
        SCOPED_TRACE(text.name);
        // The comparison is exact.
        EXPECT_EQ(canvas::displayText(text.bytes), text.shown);
    }
}

}  // namespace
}  // namespace korvel::test
