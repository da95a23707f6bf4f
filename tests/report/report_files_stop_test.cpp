// The match pages until the report's two files are in place: the previous pages stay as they were,
// whether the run stops, fails or is dropped, and no temporary is left beside them.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "host/report/match_report.h"
#include "host/report/report_files.h"
#include "tests/report/report_lines.h"
#include "tests/support/scratch_folder.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;
using namespace korvel::report;

// Each entry directly in folder, by file name, with its bytes; a temporary left beside the pages
// would show up as an extra key.
std::map<std::string, std::string> pagesIn(const fs::path& folder) {
    std::map<std::string, std::string> pages;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        pages[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return pages;
}

class ReportFilesStop : public ::testing::Test {
protected:
    // Seeds matches/ with two pages of known text, so any change to them or any file added beside
    // them shows against previous_.
    ReportFilesStop() {
        fs::create_directories(scratch_ / "matches");
        for (const auto& [name, bytes] : previous_)
            std::ofstream(scratch_ / "matches" / name, std::ios::binary) << bytes;
    }

    // Two matches a day apart, with the same two rated players on opposite teams.
    const MatchReport report_ =
        buildMatchReport({match("one.replay", 1, 0, {rated("Ava", 0, 40), rated("Bo", 1, 50)}, "2024-03-01 20-00-00"),
                          match("two.replay", 0, 1, {rated("Ava", 0, 45), rated("Bo", 1, 35)}, "2024-03-02 20-00-00")},
                         {}, {});
    const ScratchFolder scratch_{"report-files-stop"};
    const std::map<std::string, std::string> previous_{{"1.html", "previous one"}, {"2.html", "previous two"}};
};

TEST_F(ReportFilesStop, NoMatchPageIsBegunOnceAStopIsAsked) {
    // The stop is already asked when the call begins.
    std::atomic<bool> stop{true};
    auto pages = prepareMatchPages(report_, scratch_.path(), 2, &stop);
    // A stop is not an error: the result is a success holding no prepared pages.
    ASSERT_TRUE(pages) << pages.error();
    EXPECT_TRUE(pages->empty());
    EXPECT_EQ(pagesIn(scratch_ / "matches"), previous_);  // nor a temporary beside them
}

TEST_F(ReportFilesStop, PreparedPagesReplaceThePreviousOnlyWithTheReportsTwoFiles) {
    {
        // Pages prepared here go out of scope unwritten at the closing brace.
        auto dropped = prepareMatchPages(report_, scratch_.path(), 2);
        ASSERT_TRUE(dropped) << dropped.error();
        EXPECT_EQ(dropped->size(), 2U);
    }
    // Dropping prepared pages leaves the previous ones untouched.
    EXPECT_EQ(pagesIn(scratch_ / "matches"), previous_);

    // index.html cannot be written: a folder stands at its name.
    fs::create_directories(scratch_ / "index.html");
    auto failing = prepareMatchPages(report_, scratch_.path(), 2);
    ASSERT_TRUE(failing) << failing.error();
    // Writing fails at index.html, and the prepared pages handed over are not put in place.
    EXPECT_FALSE(writeReportFiles(report_, scratch_.path(), 2, std::move(*failing)));
    EXPECT_EQ(pagesIn(scratch_ / "matches"), previous_);
    // Nor is report.json left there alone.
    EXPECT_FALSE(fs::exists(scratch_ / "report.json"));

    fs::remove(scratch_ / "index.html");
    auto pages = prepareMatchPages(report_, scratch_.path(), 2);
    ASSERT_TRUE(pages) << pages.error();
    // Once index.html can be written, the pages replace the previous ones together with the two
    // files.
    ASSERT_TRUE(writeReportFiles(report_, scratch_.path(), 2, std::move(*pages)));
    const auto written = pagesIn(scratch_ / "matches");
    ASSERT_EQ(written.size(), 2U);
    // The placeholder texts are gone; each page is now real markup.
    EXPECT_NE(written.at("1.html").find("<html"), std::string::npos);
    EXPECT_NE(written.at("2.html").find("<html"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(scratch_ / "index.html"));
    EXPECT_TRUE(fs::is_regular_file(scratch_ / "report.json"));

    // Made again over the same matches, nothing is left to rename.
    auto again = prepareMatchPages(report_, scratch_.path(), 2);
    ASSERT_TRUE(again) << again.error();
    EXPECT_TRUE(again->empty());
}

}  // namespace
}  // namespace korvel::test
