// Test terminal_text.cpp: outside text made safe for a terminal, every byte that could drive it escaped.
#include <gtest/gtest.h>

#include <string>

#include "host/base/terminal_text.h"

namespace korvel::host {
namespace {

TEST(OutsideText, TerminalTextEscapesEveryByteThatCouldDriveTheTerminal) {
    const struct {
        const char* fault;
        std::string bytes;
        bool quoted;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(terminalText(c.bytes, c.quoted), c.shown);
    }
}

}  // namespace
}  // namespace korvel::host
