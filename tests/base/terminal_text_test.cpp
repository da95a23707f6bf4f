// Test terminal_text.cpp: outside text made safe for a terminal, every byte that could drive it escaped.
#include <gtest/gtest.h>

#include <string>

#include "host/base/terminal_text.h"

namespace korvel::test {
namespace {

// Escapes take the form \x followed by two lowercase hex digits per byte. A sequence that is
// refused is escaped byte by byte, so the C1 CSI U+009B comes out as \xc2\x9b and the overlong NUL
// as \xc0\x80. The neighbour cases pin the bidirectional ranges to U+202A..U+202E and
// U+2066..U+2069.
TEST(OutsideText, TerminalTextEscapesEveryByteThatCouldDriveTheTerminal) {
    const struct {
        const char* fault;
        std::string bytes;
        bool quoted;
        // This is the exact output. With quoted set it includes the surrounding double quotes, and
        // only then are inner quotes escaped.
        std::string shown;
    } cases[] = {
        {"plain text passes", "Ava 1.5", false, "Ava 1.5"},
        {"UTF-8 passes", "Zo\xc3\xab \xe6\x9d\xb1", false, "Zo\xc3\xab \xe6\x9d\xb1"},
        {"ESC and BEL are escaped", "\x1b]0;t\x07", false, "\\x1b]0;t\\x07"},
        {"DEL is escaped", "a\x7f", false, "a\\x7f"},
        {"a C1 CSI is escaped byte by byte",
         "\xc2\x9b"
         "2J",
         false, "\\xc2\\x9b2J"},
        {"U+00A0 is the first printable after C1", "\xc2\xa0", false, "\xc2\xa0"},
        {"a lone C1 byte is escaped", "\x9b", false, "\\x9b"},
        {"a cut sequence is escaped", "\xe6\x9d", false, "\\xe6\\x9d"},
        {"an overlong NUL is escaped", "\xc0\x80", false, "\\xc0\\x80"},
        {"a surrogate is escaped", "\xed\xa0\x80", false, "\\xed\\xa0\\x80"},
        {"a backslash is doubled", "a\\b", false, "a\\\\b"},
        {"quotes only escaped when quoted", "say \"hi\"", false, "say \"hi\""},
        {"quoted text escapes its quotes", "say \"hi\"", true, "\"say \\\"hi\\\"\""},
        {"a NUL is escaped", std::string("a\0b", 3), true, "\"a\\x00b\""},
        {"a 0xFF byte is escaped", "a\xff", false, "a\\xff"},
        // The bidirectional controls at both ends of their two ranges, and a neighbour past each end.
        {"U+202A (LRE) is escaped", "\xe2\x80\xaa", false, "\\xe2\\x80\\xaa"},
        {"U+202E (RLO) is escaped",
         "ab\xe2\x80\xae"
         "cd",
         false,
         "ab\\xe2\\x80\\xae"
         "cd"},
        {"U+2066 (LRI) is escaped", "\xe2\x81\xa6", false, "\\xe2\\x81\\xa6"},
        {"U+2069 (PDI) is escaped", "\xe2\x81\xa9", false, "\\xe2\\x81\\xa9"},
        {"U+2029 before the range passes", "\xe2\x80\xa9", false, "\xe2\x80\xa9"},
        {"U+202F after the range passes", "\xe2\x80\xaf", false, "\xe2\x80\xaf"},
        {"U+2065 before the isolates passes", "\xe2\x81\xa5", false, "\xe2\x81\xa5"},
        {"U+206A after the isolates passes", "\xe2\x81\xaa", false, "\xe2\x81\xaa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // The flag decides only the quoting, and the comparison is exact.
        EXPECT_EQ(base::terminalText(c.bytes, c.quoted), c.shown);
    }
}

}  // namespace
}  // namespace korvel::test
