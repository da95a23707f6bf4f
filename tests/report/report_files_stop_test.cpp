// The match pages once a stop is asked for: no page is begun, so the pages there stay as they were.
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

std::map<std::string, std::string> pagesIn(const fs::path& folder) {
    std::map<std::string, std::string> pages;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        pages[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return pages;
}

TEST(ReportFilesStop, NoMatchPageIsBegunOnceAStopIsAsked) {
    const MatchReport report =
        buildMatchReport({match("one.replay", 1, 0, {rated("Ava", 0, 40), rated("Bo", 1, 50)}, "2024-03-01 20-00-00"),
                          match("two.replay", 0, 1, {rated("Ava", 0, 45), rated("Bo", 1, 35)}, "2024-03-02 20-00-00")},
                         {}, {});
    const ScratchFolder scratch("report-files-stop");
    fs::create_directories(scratch / "matches");
    const std::map<std::string, std::string> previous{{"1.html", "previous one"}, {"2.html", "previous two"}};
    for (const auto& [name, bytes] : previous) std::ofstream(scratch / "matches" / name, std::ios::binary) << bytes;

    std::atomic<bool> stop{true};
    ASSERT_TRUE(writeMatchPages(report, scratch.path(), 2, &stop));
    EXPECT_EQ(pagesIn(scratch / "matches"), previous);  // nor a temporary beside them

    stop = false;
    ASSERT_TRUE(writeMatchPages(report, scratch.path(), 2, &stop));
    const auto written = pagesIn(scratch / "matches");
    ASSERT_EQ(written.size(), 2U);
    EXPECT_NE(written.at("1.html"), previous.at("1.html"));
    EXPECT_NE(written.at("2.html").find("<html"), std::string::npos);
}

}  // namespace
}  // namespace korvel::test
