// Text cut to a terminal's width, counted in characters, and the width itself.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>

#include "host/base/terminal_width.h"

namespace korvel::test {
namespace {

TEST(TerminalWidth, TextIsCutByCharactersWithAnEllipsis) {
    const struct {
        const char* fault;
        std::string text;
        std::size_t columns;
        std::string cut;
    } cases[] = {
        {"fits exactly", "abcdef", 6, "abcdef"},
        {"one too long", "abcdefg", 6, "abcde\u2026"},
        {"a two-byte character counts once", "\u00c4\u00c4\u00c4\u00c4", 4, "\u00c4\u00c4\u00c4\u00c4"},
        {"cut between characters, never inside one", "\u00c4\u00c4\u00c4\u00c4\u00c4", 3, "\u00c4\u00c4\u2026"},
        {"one column holds the ellipsis alone", "abc", 1, "\u2026"},
        {"no columns, no text", "abc", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(base::cutToColumns(c.text, c.columns), c.cut);
    }
}

TEST(TerminalWidth, ColumnsComeFromTheEnvironmentFirst) {
    ASSERT_EQ(::setenv("COLUMNS", "37", 1), 0);
    EXPECT_EQ(base::terminalColumns(STDOUT_FILENO), 37U);
    // Not a whole number above 0: left to the terminal, and a pipe or file is none.
    for (const char* unusable : {"0", "-3", "wide", ""}) {
        SCOPED_TRACE(unusable);
        ASSERT_EQ(::setenv("COLUMNS", unusable, 1), 0);
        if (isatty(STDOUT_FILENO) == 0) {
            EXPECT_FALSE(base::terminalColumns(STDOUT_FILENO).has_value());
        }
    }
    ::unsetenv("COLUMNS");
}

}  // namespace
}  // namespace korvel::test
