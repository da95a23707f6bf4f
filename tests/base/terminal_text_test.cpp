// The one function per medium for outside text (terminal, CSV) and the whole-number rule for arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/base/csv_cell.h"
#include "host/base/terminal_text.h"
#include "host/base/whole_number.h"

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
        {"a C1 CSI is escaped byte by byte", "\xc2\x9b" "2J", false, "\\xc2\\x9b2J"},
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

TEST(OutsideText, CsvCellNeverStartsAFormula) {
    const struct {
        const char* fault;
        std::string text;
        std::string cell;
    } cases[] = {
        {"plain text as it is", "Ava", "Ava"},
        {"empty stays empty", "", ""},
        {"= starts a formula", "=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"@ starts a formula", "@SUM(1+1)", "'@SUM(1+1)"},
        {"+ starts a formula", "+1", "'+1"},
        {"- starts a formula", "-1+2", "'-1+2"},
        {"a tab starts a formula", "\t=1", "'\t=1"},
        {"a CR starts a formula and needs quotes", "\r=1", "\"'\r=1\""},
        {"= inside is harmless", "a=b", "a=b"},
        {"a comma needs quotes", "a,b", "\"a,b\""},
        {"a line break needs quotes", "a\nb", "\"a\nb\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(csvCell(c.text), c.cell);
    }
}

TEST(OutsideText, WholeNumbersAreTheWholeTextWithinRange) {
    const struct {
        const char* fault;
        std::string text;
        std::string problem;  // empty: accepted
        int value;
    } cases[] = {
        {"a number", "42", "", 42},
        {"a negative number", "-7", "", -7},
        {"the largest int", "2147483647", "", 2147483647},
        {"trailing letters", "100abc", "\"100abc\" is not a whole number", 0},
        {"leading space", " 1", "\" 1\" is not a whole number", 0},
        {"a plus sign", "+1", "\"+1\" is not a whole number", 0},
        {"empty", "", "\"\" is not a whole number", 0},
        {"a fraction", "1.5", "\"1.5\" is not a whole number", 0},
        {"past 32 bits", "2147483648", "\"2147483648\" is out of range (-2147483648..2147483647)", 0},
        {"far past 64 bits", "99999999999999999999999", "\"99999999999999999999999\" is out of range (-2147483648..2147483647)", 0},
        {"control bytes in the echo", "\x1b[2J", "\"\\x1b[2J\" is not a whole number", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto parsed = parseWholeNumber<int>(c.text);
        if (c.problem.empty()) {
            ASSERT_TRUE(parsed) << parsed.error();
            EXPECT_EQ(*parsed, c.value);
        } else {
            ASSERT_FALSE(parsed);
            EXPECT_EQ(parsed.error(), c.problem);
        }
    }
    const auto narrow = parseWholeNumber<int>("20", 64, 16384);
    ASSERT_FALSE(narrow);
    EXPECT_EQ(narrow.error(), "\"20\" is out of range (64..16384)");
    const auto seed = parseWholeNumber<std::uint64_t>("18446744073709551615");
    ASSERT_TRUE(seed);
    EXPECT_EQ(*seed, 18446744073709551615ULL);
    const auto negative = parseWholeNumber<std::uint64_t>("-1");
    ASSERT_FALSE(negative);
    EXPECT_EQ(negative.error(), "\"-1\" is out of range (0..18446744073709551615)");
}

}  // namespace
}  // namespace korvel::host
