// Test csv_cell.cpp: outside text as a spreadsheet cell that never starts a formula.
#include <gtest/gtest.h>

#include <string>

#include "host/base/csv_cell.h"

namespace korvel::host {
namespace {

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

}  // namespace
}  // namespace korvel::host
