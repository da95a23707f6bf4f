// The report page in a real browser: Debian's chromium, headless, on a small report made by korvel-host.
// No console errors, the expected rows in the DOM, and the charts visible at desktop and phone widths.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/report/report_run.h"
#if defined(KORVEL_HAS_PICTURES)
#include "host/picture/png_writer.h"
#endif

namespace korvel::test {
namespace {

using namespace korvel::report;

using test::ReportRunTest;
namespace fs = std::filesystem;

std::string chromium() {
    const auto found = test::runCommand("command -v chromium 2>/dev/null");
    std::string path = found.output;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    return found.exitCode == 0 ? path : std::string();
}

class BrowserTest : public ReportRunTest {
protected:
    void SetUp() override {
        ReportRunTest::SetUp();
        browser_ = chromium();
        if (browser_.empty()) {
            const char* why = "chromium is not installed (scripts/bootstrap-deps installs it for make test)";
            if (test::browserTestsRequired()) FAIL() << why;
            GTEST_SKIP() << why;
        }
        writeHistory();
        // A name that would turn the rest of its row around, were it not neutralised; lower case and
        // upper case names to sort as people read them.
        write("2024/c.replay", test::matchFile({{"\xE2\x80\xAEreversed", 21, 0, 1, 0, 0, 1, 100},
                                                {"Ada", 11, 1, 0, 0, 0, 0, 50},
                                                {"Zed", 31, 0, 0, 0, 0, 0, 10},
                                                {"eve", 32, 1, 0, 0, 0, 0, 20}},
                                               "2024-03-03 20-00-00", 1, 0));
        const test::RunResult made = run((dir_ / "in").string() + " --player Ada --out " + (dir_ / "out").string());
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }

    // Runs chromium on the page with a fresh profile; standard error (its console log) goes to a file.
    test::CommandResult browse(const std::string& what, int width, int height) {
        const fs::path profile = dir_ / ("profile-" + std::to_string(width));
        return test::runCommand(browser_ +
                                " --headless --no-sandbox --disable-gpu --disable-background-networking"
                                " --disable-component-update --disable-sync --no-first-run --hide-scrollbars"
                                " --enable-logging=stderr --v=0 --user-data-dir=" +
                                profile.string() + " --window-size=" + std::to_string(width) + "," +
                                std::to_string(height) + " " + what + " file://" +
                                (dir_ / "out" / "index.html").string() + " 2>" + (dir_ / "console.txt").string());
    }

    std::string browser_;
};

TEST_F(BrowserTest, DomHoldsThePlayerAndMatchRowsWithoutConsoleErrors) {
    const test::CommandResult dom = browse("--dump-dom", 1280, 2000);
    ASSERT_EQ(dom.exitCode, 0);
    const std::string console = read(dir_ / "console.txt");
    EXPECT_EQ(console.find("CONSOLE"), std::string::npos) << console;

    struct Count {
        const char* name;
        const char* marker;
        std::size_t count;
    };
    // Players: Ada, Bo, <i>Cy</i>, Dee, the reversed name, Zed, eve; match lines: 3 + 3 + 4.
    const Count counts[] = {
        {"a row per player", "<tr class=\"player", 7},
        {"the asked-for player marked", "<tr class=\"player named\"", 1},
        {"a row per player line", "<tr class=\"line", 10},
        {"a match per file", "<article class=\"match\"", 3},
        {"charts: Ada (asked for, open) and Bo (two matches)", "<details class=\"chart\"", 2},
        {"only Ada's chart open", "<details class=\"chart\" id=\"player-1\" open=", 1},
        {"one open chart in all", "\" open=", 1},
        {"no element made from a name", "<i>", 0},
        {"no direction override", "\xE2\x80\xAE", 0},
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(c.name);
        std::size_t found = 0;
        for (std::size_t at = dom.output.find(c.marker); at != std::string::npos;
             at = dom.output.find(c.marker, at + 1)) {
            ++found;
        }
        EXPECT_EQ(found, c.count);
    }
    // The asked-for player is the first row, under the latest name.
    EXPECT_NE(dom.output.find("<tr class=\"player named\" data-id=\"Steam:11\" data-names=\"Ada\n\"><td class=\"name\" "
                              "title=\"Steam:11\" "
                              "data-value=\"Ada\"><a href=\"#player-1\"><bdi>Ada</bdi></a>"),
              std::string::npos);
}

TEST_F(BrowserTest, SortSearchMatchPageAndPhoneWidthAsAPersonUsesThem) {
    const std::string node = test::runCommand("command -v node 2>/dev/null").output;
    const fs::path driver = test::sourceDir() / "tests" / "browser";
    if (node.empty() || !fs::exists(driver / "node_modules" / "puppeteer-core")) {
        const char* why = "node or tests/browser/node_modules is missing (KORVEL_DEPS=browser scripts/bootstrap-deps)";
        if (test::browserTestsRequired()) FAIL() << why;
        GTEST_SKIP() << why;
    }
    const test::CommandResult run = test::runCommand("node " + (driver / "report_page.mjs").string() + " " + browser_ +
                                                     " " + (dir_ / "out").string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// The course chart of two sample matches (ten goals close together; five goals each way and overtime)
// read on a phone: see tests/browser/course_chart.mjs for what it checks.
class CourseChartBrowserTest : public ReportRunTest {};

TEST_F(CourseChartBrowserTest, AtAPhonesWidthTheAxesGoalsAndNamesAreReadable) {
    const std::string corpus = KORVEL_REPLAY_CORPUS;
    if (corpus.empty()) GTEST_SKIP() << "no sample corpus configured (KORVEL_REPLAY_CORPUS)";
    const std::string browser = chromium();
    const std::string node = test::runCommand("command -v node 2>/dev/null").output;
    const fs::path driver = test::sourceDir() / "tests" / "browser";
    if (browser.empty() || node.empty() || !fs::exists(driver / "node_modules" / "puppeteer-core")) {
        const char* why =
            "chromium, node or tests/browser/node_modules is missing (KORVEL_DEPS=browser scripts/bootstrap-deps)";
        if (test::browserTestsRequired()) FAIL() << why;
        GTEST_SKIP() << why;
    }
    for (const char* file : {"bx_good_181d6.replay", "bx_good_3d07e.replay"})
        fs::copy_file(fs::path(corpus) / file, dir_ / "in" / file);
    const test::RunResult made = run((dir_ / "in").string() + " --out " + (dir_ / "out").string());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const test::CommandResult run = test::runCommand("node " + (driver / "course_chart.mjs").string() + " " + browser +
                                                     " " + (dir_ / "out").string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

#if defined(KORVEL_HAS_PICTURES)
// Pixels within a small distance of the colour.
std::size_t pixelsNear(const picture::Picture& picture, base::Rgba colour) {
    std::size_t count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const base::Rgba p = picture.at(x, y);
            if (std::abs(p.red - colour.red) <= 16 && std::abs(p.green - colour.green) <= 16 &&
                std::abs(p.blue - colour.blue) <= 16) {
                ++count;
            }
        }
    }
    return count;
}

TEST_F(BrowserTest, ScreenshotShowsTheChartsAtDesktopAndPhoneWidths) {
    struct Case {
        const char* name;
        int width;
        int height;
        std::size_t rating, parts;  // fewest pixels of the rating colour and of each part's colour
    };
    // The chart is drawn to the page's width: at a phone's its lines are about half as long and thick.
    const Case cases[] = {{"desktop", 1280, 4000, 1000, 300}, {"phone", 390, 9000, 150, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path shot = dir_ / (std::string(c.name) + ".png");
        ASSERT_EQ(browse("--screenshot=" + shot.string(), c.width, c.height).exitCode, 0);
        auto picture = picture::readPng(shot);
        ASSERT_TRUE(picture) << picture.error();
        EXPECT_EQ(picture->width(), c.width);
        // The rating line (chart and trend lines), and the offense and defense parts, which only the
        // open chart draws (a closed one draws nothing): measured 2409, 1247 and 902 pixels at the
        // desktop width, 297, 164 and 99 at the phone's.
        EXPECT_GT(pixelsNear(*picture, {0x1d, 0x4e, 0xd8, 255}), c.rating);
        EXPECT_GT(pixelsNear(*picture, {0xea, 0x58, 0x0c, 255}), c.parts);
        EXPECT_GT(pixelsNear(*picture, {0x05, 0x96, 0x69, 255}), c.parts);
    }
}
#endif

}  // namespace
}  // namespace korvel::test
