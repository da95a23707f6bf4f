// korvel-host watch as a player runs it: matches already there make the session, each new match is one
// line, copies and renames count once, a file written in pieces is rated once when whole, a file is one
// match however often it is written, a broken, damaged or cut file is reported once, SIGTERM ends it
// cleanly, and a restart finds the same session.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/report/report_run.h"
#include "tests/support/replay_writer.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "tests/watch/raw_http.h"
#include "tests/watch/watch_process.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> matchAt(const char* date, const char* blueName, const char* orangeName) {
    return matchFile({{blueName, 0, 0, 1, 0, 0, 2, 200}, {orangeName, 0, 1, 0, 0, 1, 1, 100}}, date, 1, 0);
}

// Written beside the folder's files under a name watch ignores, then renamed: whole when it appears.
void place(const ScratchFolder& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path part = folder.write(name + ".part", bytes);
    fs::rename(part, folder / name);
}

class WatchCommandTest : public ::testing::Test {
protected:
    ScratchFolder scratch_{"watch-command"};
    fs::path matches_ = scratch_ / "matches";
    std::string common_ = " --serve 127.0.0.1:0 --config " + (scratch_ / "none.cfg").string();
};

TEST_F(WatchCommandTest, NewMatchesOnceEachBrokenOnceAndTheSameSessionAfterARestart) {
    fs::create_directories(matches_);
    const ScratchFolder& s = scratch_;
    s.write("matches/old.replay", matchAt("2024-03-03 10-00-00", "Old", "Timer"));
    s.write("matches/a.replay", matchAt("2024-03-03 20-00-00", "Ada", "Bo"));
    s.write("matches/b.replay", matchAt("2024-03-03 20-20-00", "Ada", "Bo"));
    {
        WatchProcess watch(matches_.string() + common_, scratch_.path());
        ASSERT_TRUE(watch.waitFor("3 matches there, 2 in the current session")) << watch.out() << watch.err();
        const int port = watch.port();
        ASSERT_GT(port, 0) << watch.out();

        const auto c = matchAt("2024-03-03 20-40-00", "Cy", "Dee");
        place(s, "matches/c.replay", c);
        ASSERT_TRUE(watch.waitFor("Cy: ")) << watch.out() << watch.err();
        EXPECT_NE(watch.out().find("2024-03-03 20:40, DFH Stadium, 2v2, score 1-0  Cy: "), std::string::npos)
            << watch.out();

        // The same match again under other names, then a new one to know they have been looked at.
        place(s, "matches/c-copy.replay", c);
        fs::rename(matches_ / "a.replay", matches_ / "a-renamed.replay");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        place(s, "matches/d.replay", matchAt("2024-03-03 21-00-00", "Eve", "Fay"));
        ASSERT_TRUE(watch.waitFor("Eve: ")) << watch.out();
        EXPECT_EQ(occurrences(watch.out(), "Cy: "), 1U) << watch.out();
        EXPECT_EQ(occurrences(watch.out(), "Ada: "), 0U) << "the renamed match was there at start";

        // Written in place in three pieces, pauses past the settling time, the header whole in the first:
        // rated once, when whole, and never reported.
        const auto e = matchAt("2024-03-03 21-20-00", "Gus", "Hal");
        const std::size_t piece = e.size() / 3;
        s.write("matches/e.replay", std::vector<std::uint8_t>(e.begin(), e.end() - static_cast<long>(2 * piece)));
        for (int rest = 1; rest >= 0; --rest) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            std::ofstream more(matches_ / "e.replay", std::ios::binary | std::ios::app);
            const std::size_t from = e.size() - (static_cast<std::size_t>(rest) + 1) * piece;
            more.write(reinterpret_cast<const char*>(e.data() + from), static_cast<std::streamsize>(piece));
        }
        ASSERT_TRUE(watch.waitFor("Gus: ")) << watch.out() << watch.err();

        place(s, "matches/junk.replay", std::vector<std::uint8_t>(300, 0x5A));
        ASSERT_TRUE(watch.waitFor("junk.replay", 1, true)) << watch.err();
        // Whole but for a changed byte of its body, and cut short for good: each reported once, neither a match.
        auto damaged = matchAt("2024-03-03 21-30-00", "Kim", "Lu");
        damaged.back() ^= 0x01;
        place(s, "matches/damaged.replay", damaged);
        const auto cut = matchAt("2024-03-03 21-35-00", "Max", "Ned");
        place(s, "matches/cut.replay", std::vector<std::uint8_t>(cut.begin(), cut.end() - 5));
        ASSERT_TRUE(watch.waitFor("damaged.replay: not a whole saved match: the body's CRC is wrong", 1, true))
            << watch.err();
        ASSERT_TRUE(watch.waitFor("cut.replay: not a whole saved match: body cut short", 1, true)) << watch.err();
        place(s, "matches/f.replay", matchAt("2024-03-03 21-40-00", "Ivy", "Jo"));
        ASSERT_TRUE(watch.waitFor("Ivy: ")) << watch.out();
        // A file taken is one match: written over later with another, it is not counted again.
        s.write("matches/f.replay", matchAt("2024-03-03 21-45-00", "Oz", "Pia"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(occurrences(watch.out(), "Oz: "), 0U) << watch.out();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::string err = watch.err();
        EXPECT_EQ(occurrences(err, "junk.replay"), 1U) << err;
        EXPECT_EQ(occurrences(err, "damaged.replay"), 1U) << err;
        EXPECT_EQ(occurrences(err, "/cut.replay"), 1U) << err;
        EXPECT_EQ(occurrences(err, "/e.replay"), 0U) << "the file written in pieces is not reported" << err;
        EXPECT_EQ(occurrences(watch.out(), "Gus: "), 1U) << "announced once, whole" << watch.out();
        EXPECT_EQ(occurrences(watch.out(), "Kim: ") + occurrences(watch.out(), "Max: "), 0U) << watch.out();
        EXPECT_EQ(err.rfind("korvel-host watch: ", 0), 0U) << err;

        const std::string session = get(port, "/session.json");
        EXPECT_NE(session.find("\"matches\":6"), std::string::npos) << session;
        EXPECT_NE(session.find("\"broken\":3"), std::string::npos) << session;
        EXPECT_EQ(watch.stop(), 0);
        EXPECT_NE(watch.out().find("stopped: 4 new matches while watching"), std::string::npos) << watch.out();
    }
    WatchProcess again(matches_.string() + common_, scratch_.path());
    EXPECT_TRUE(again.waitFor("7 matches there, 6 in the current session")) << again.out() << again.err();
    EXPECT_EQ(again.stop(), 0);
}

// A match whose blue player's name starts with U+202E (stored as UTF-16, as the game stores such names);
// blue wins 1-0 against OPPONENT unless `blueLoses`.
std::vector<std::uint8_t> turnedNameMatch(const char* date = "2024-03-03 20-00-00", bool blueLoses = false,
                                          const char* opponent = "Bo") {
    ListWriter turned;
    turned.wideStrProp("Name",
                       u"\u202E"
                       u"BA");
    addPlayerCounts(turned, {"OnlinePlatform_Steam", 0, 0, 200, 1, 0, 0, 2, false});
    ListWriter plain;
    plain.strProp("Name", opponent);
    addPlayerCounts(plain, {"OnlinePlatform_Steam", 0, 1, 100, 0, 0, 1, 1, false});
    ListWriter top;
    top.intProp("TeamSize", 1).intProp(blueLoses ? "Team1Score" : "Team0Score", 1);
    top.arrayProp("PlayerStats", {turned, plain}).nameProp("MapName", "Stadium_P").strProp("Date", date);
    ReplayLayout layout;
    layout.properties = top.bytes();
    return buildReplay(layout);
}

// The session page's own script refreshing its rows, in chromium (tests/browser/session_page.mjs).
TEST_F(WatchCommandTest, SessionPageRowsKeepNoBidirectionalControlAfterARefresh) {
    const std::string chromium = runCommand("command -v chromium 2>/dev/null").output;
    const std::string node = runCommand("command -v node 2>/dev/null").output;
    const fs::path driver = sourceDir() / "tests" / "browser";
    if (chromium.empty() || node.empty() || !fs::exists(driver / "node_modules" / "puppeteer-core")) {
        const char* why =
            "chromium, node or tests/browser/node_modules is missing (KORVEL_DEPS=browser scripts/bootstrap-deps)";
        if (browserTestsRequired()) FAIL() << why;
        GTEST_SKIP() << why;
    }
    fs::create_directories(matches_);
    // Ten minutes before, the turned name losing to Cy: the session is the turned name's, in both matches.
    scratch_.write("matches/earlier.replay", turnedNameMatch("2024-03-03 19-50-00", true, "Cy"));
    const fs::path staged = scratch_.write("turned.replay", turnedNameMatch());
    WatchProcess watch(matches_.string() + common_, scratch_.path());
    ASSERT_TRUE(watch.waitFor("serving ")) << watch.out() << watch.err();
    const std::string url = "http://127.0.0.1:" + std::to_string(watch.port()) + "/";
    const CommandResult run =
        runCommand("node " + (driver / "session_page.mjs").string() + " " + chromium.substr(0, chromium.find('\n')) +
                   " " + url + " " + staged.string() + " " + matches_.string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output << watch.err();
    EXPECT_EQ(watch.stop(), 0);
}

TEST_F(WatchCommandTest, LinksToMatchesAreFollowedLinksToFoldersAreNot) {
    fs::create_directories(matches_);
    const ScratchFolder& s = scratch_;
    s.write("matches/a.replay", matchAt("2024-03-03 20-00-00", "Ada", "Bo"));
    fs::create_directories(scratch_ / "elsewhere");
    s.write("elsewhere/linked.replay", matchAt("2024-03-03 20-10-00", "Cy", "Dee"));
    s.write("elsewhere/other.replay", matchAt("2024-03-03 20-15-00", "Eve", "Fay"));
    fs::create_symlink("../elsewhere/linked.replay", matches_ / "linked.replay");
    // A link up to the folder that holds the watched one: followed, it would be walked on every listing.
    fs::create_directory_symlink("..", matches_ / "up");
    WatchProcess watch(matches_.string() + common_, scratch_.path());
    ASSERT_TRUE(watch.waitFor("2 matches there, 2 in the current session")) << watch.out() << watch.err();
    EXPECT_NE(watch.err().find("up: a link to a folder; not followed"), std::string::npos) << watch.err();
    EXPECT_EQ(occurrences(watch.err(), "not followed"), 1U) << watch.err();

    s.write("elsewhere/later.replay", matchAt("2024-03-03 20-30-00", "Gus", "Hal"));
    fs::create_symlink("../elsewhere/later.replay", matches_ / "later.replay");
    ASSERT_TRUE(watch.waitFor("Gus: ")) << watch.out() << watch.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past a whole listing
    EXPECT_EQ(occurrences(watch.out(), "Eve: "), 0U) << "nothing through the link up" << watch.out();
    EXPECT_EQ(occurrences(watch.err(), "not followed"), 1U) << "said once, at start" << watch.err();
    EXPECT_EQ(watch.stop(), 0);
}

TEST_F(WatchCommandTest, CtrlCWhileTheFolderIsFirstReadStopsTheWorkersThere) {
    const std::string corpus = KORVEL_REPLAY_CORPUS;
    if (corpus.empty() || !fs::is_directory(corpus))
        GTEST_SKIP() << "no sample corpus configured (KORVEL_REPLAY_CORPUS)";
    // The largest sample under 600 names: each name is read and decoded, and the links cost no disk.
    fs::path largest;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() == ".replay" && (largest.empty() || entry.file_size() > fs::file_size(largest)))
            largest = entry.path();
    }
    fs::create_directories(matches_);
    fs::copy_file(largest, matches_ / "0.replay");
    constexpr int kNames = 600;
    for (int i = 1; i < kNames; ++i) {
        std::error_code error;
        fs::create_hard_link(matches_ / "0.replay", matches_ / (std::to_string(i) + ".replay"), error);
        if (error) GTEST_SKIP() << "no hard links here: " << error.message();
    }
    WatchProcess watch(matches_.string() + " --no-serve --jobs 2", scratch_.path());
    // The main thread and the two workers: the first pass is under way.
    for (int i = 0; i < 60000 && watch.threads() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(watch.threads(), 3U) << watch.out() << watch.err();
    EXPECT_EQ(watch.stop(SIGINT), 0) << watch.err();
    const std::string out = watch.out();
    const std::string said = "stopped while reading the folders: ";
    const auto at = out.find(said);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_LT(std::stoi(out.substr(at + said.size())), kNames) << out;
    EXPECT_NE(out.find(" of 600 files read\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("watching"), std::string::npos) << out;
    EXPECT_EQ(watch.err(), "");
}

TEST_F(WatchCommandTest, PollingFindsNewMatchesToo) {
    fs::create_directories(matches_);
    WatchProcess watch(matches_.string() + " --poll --no-serve", scratch_.path());
    ASSERT_TRUE(watch.waitFor("watching 1 folder (polling): 0 matches there")) << watch.out() << watch.err();
    place(scratch_, "matches/a.replay", matchAt("2024-03-03 20-00-00", "Ada", "Bo"));
    ASSERT_TRUE(watch.waitFor("Ada: ")) << watch.out();
    EXPECT_EQ(watch.stop(), 0);
}

TEST_F(WatchCommandTest, ListeningAnywhereIsSaidLoudly) {
    fs::create_directories(matches_);
    WatchProcess watch(matches_.string() + " --serve 0.0.0.0:0 --listen-anywhere", scratch_.path());
    ASSERT_TRUE(watch.waitFor("WARNING: serving on 0.0.0.0, reachable from other machines", 1, true)) << watch.err();
    EXPECT_EQ(watch.stop(), 0);
}

TEST_F(WatchCommandTest, UsageErrors) {
    fs::create_directories(matches_);
    struct Case {
        std::string arguments;
        const char* message;
    };
    const Case cases[] = {
        {(scratch_ / "missing").string(), "missing: no such file or folder"},
        {matches_.string() + " --serve 0.0.0.0:8765", "not loopback; give --listen-anywhere"},
        {matches_.string() + " --serve example.org:8765", "not loopback"},
        {matches_.string() + " --serve 127.0.0.1", "--serve wants ADDRESS:PORT"},
        {matches_.string() + " --serve 127.0.0.1:99999", "past 65535"},
        {matches_.string() + " --session-gap 0", "--session-gap: at least 1 minute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const HostRun run = runHost("watch " + c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("korvel-host watch: ", 0), 0U) << run.err;
    }
}

}  // namespace
}  // namespace korvel::test
