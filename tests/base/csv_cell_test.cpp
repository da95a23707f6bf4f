// Test csv_cell.cpp: outside text as a spreadsheet cell that never starts a formula.
#include <gtest/gtest.h>

#include <string>

#include "host/base/csv_cell.h"

namespace korvel::test {
namespace {

// A cell starting with =, @, +, -, tab or CR gets a leading apostrophe. The cell is wrapped in
// quotes when it holds a comma, line break, CR or quote, and inner quotes are doubled, as in the =
// case. NUL, control and non-ASCII bytes become \x and two lowercase hex digits. An existing
// backslash is left alone.
TEST(OutsideText, CsvCellNeverStartsAFormula) {
    const struct {
        // Describes the case; SCOPED_TRACE shows it when the check fails.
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
        {"a NUL is escaped", std::string("a\0b", 3), "a\\x00b"},
        {"an escape sequence is escaped", "\x1b[2J", "\\x1b[2J"},
        {"a right-to-left override is escaped", "ab\xe2\x80\xae", "ab\\xe2\\x80\\xae"},
        {"a broken byte is escaped", "a\xff", "a\\xff"},
        {"a backslash stays: a message made printable is not escaped again", "a\\\\b", "a\\\\b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(base::csvCell(c.text), c.cell);
    }
}

}  // namespace
}  // namespace korvel::test
