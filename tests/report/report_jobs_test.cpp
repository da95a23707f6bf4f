// The report and rate with one worker and with several: the same files and lines byte for byte, an
// unreadable file's error in its place and the others still read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

#include "tests/report/report_run.h"

namespace korvel::test {
namespace {

// Every file under FOLDER, by its path there, with its bytes.
std::map<std::string, std::string> treeContents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), folder).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

class ReportJobsTest : public ReportRunTest {};

TEST_F(ReportJobsTest, TheSampleReportIsTheSameWithOneWorkerAndWithFour) {
    const std::string corpus = KORVEL_REPLAY_CORPUS;
    if (corpus.empty() || !fs::is_directory(corpus))
        GTEST_SKIP() << "no sample corpus configured (KORVEL_REPLAY_CORPUS)";
    const RunResult one = run(corpus + " --jobs 1 --out " + (dir_ / "one").string());
    const RunResult four = run(corpus + " --jobs 4 --out " + (dir_ / "four").string());
    EXPECT_EQ(four.exitCode, one.exitCode);
    EXPECT_EQ(four.err, one.err);
    const auto files = treeContents(dir_ / "one");
    EXPECT_GT(files.size(), 80U);  // the page, the JSON and a page per match
    EXPECT_TRUE(files.count("report.json"));
    EXPECT_EQ(treeContents(dir_ / "four"), files);
    // The summary names its own folder; the rest of it is the same.
    EXPECT_EQ(four.out.substr(0, four.out.find("; wrote")), one.out.substr(0, one.out.find("; wrote")));
}

TEST_F(ReportJobsTest, SampleRatingsAreTheSameWithOneWorkerAndWithEveryCore) {
    const std::string corpus = KORVEL_REPLAY_CORPUS;
    if (corpus.empty() || !fs::is_directory(corpus))
        GTEST_SKIP() << "no sample corpus configured (KORVEL_REPLAY_CORPUS)";
    const RunResult one = runHost("rate --json --jobs 1 " + corpus);
    const RunResult every = runHost("rate --json " + corpus);
    EXPECT_GT(one.out.size(), 10000U);
    EXPECT_EQ(every.out, one.out);
    EXPECT_EQ(every.err, one.err);
    EXPECT_EQ(every.exitCode, one.exitCode);
}

TEST_F(ReportJobsTest, AnUnreadableFileAmongManyHasItsErrorInItsPlace) {
    for (int i = 0; i < 24; ++i) {
        const std::string name = "Player" + std::to_string(i);
        write("m" + std::to_string(10 + i) + ".replay",
              matchFile({{name.c_str(), 0, 0, i % 3, 0, 1, 2, 100}, {"Other", 0, 1, 0, 1, 0, 1, 50}},
                        "2024-03-01 20-00-00", i % 3, 0));
    }
    write("m17.replay", std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'm', 'a', 't', 'c', 'h'});
    const std::string in = (dir_ / "in").string();
    const RunResult one = runHost("rate --json --jobs 1 " + in);
    const RunResult four = runHost("rate --json --jobs 4 " + in);
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_EQ(four.exitCode, 1);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
    EXPECT_NE(four.err.find("m17.replay: not a saved match"), std::string::npos) << four.err;
    EXPECT_NE(four.err.find("24 files: 23 rated, 1 unreadable"), std::string::npos) << four.err;
    // In the list, between the files before it and after it.
    const auto before = four.out.find("m16.replay\"");
    const auto at = four.out.find("m17.replay: not a saved match");
    const auto after = four.out.find("m18.replay\"");
    ASSERT_NE(at, std::string::npos) << four.out;
    EXPECT_LT(before, at);
    EXPECT_LT(at, after);

    const RunResult report = run(in + " --jobs 4 --out " + (dir_ / "out").string());
    EXPECT_EQ(report.exitCode, 1);
    // "Other" has no ID: a player of each of the 23 matches.
    EXPECT_NE(report.out.find("23 matches, 46 players, 1 unreadable"), std::string::npos) << report.out;
}

// The threads a process has now.
std::size_t threadCount(pid_t process) {
    std::error_code error;
    std::size_t count = 0;
    for (fs::directory_iterator it("/proc/" + std::to_string(process) + "/task", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return count;
}

class ReportInterruptTest : public ReportRunTest {
protected:
    // Each sample three times under in/, each copy with other bytes after its body: distinct matches,
    // all decoded. False when there is no sample corpus.
    bool writeDistinctCopies() {
        const std::string corpus = KORVEL_REPLAY_CORPUS;
        if (corpus.empty() || !fs::is_directory(corpus)) return false;
        int written = 0;
        for (const auto& entry : fs::directory_iterator(corpus)) {
            if (entry.path().extension() != ".replay") continue;
            const std::string bytes = read(entry.path());
            for (int copy = 0; copy < 3; ++copy)
                scratch_.write("in/" + std::to_string(copy) + "-" + entry.path().filename().string(),
                               bytes + std::string(4, static_cast<char>('a' + copy)));
            ++written;
        }
        EXPECT_GT(written, 50);
        return true;
    }

    // `korvel-host report in --jobs 2 --out out`, sent SIGINT once its workers run; its exit code, and
    // its standard error in err.txt.
    int interruptedReport() {
        std::vector<std::string> words{
            hostBinaryPath().string(), "report", (dir_ / "in").string(), "--jobs", "2", "--out",
            (dir_ / "out").string()};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = 0;
        EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        if (child <= 0) return -1;
        // The main thread, the one waiting for signals and the two workers: the run is under way.
        while (threadCount(child) < 4) std::this_thread::yield();
        EXPECT_EQ(::kill(child, SIGINT), 0);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // True when standard error ended with `line`.
    ::testing::AssertionResult saidLast(const std::string& line) {
        const std::string said = read(dir_ / "err.txt");
        if (said.size() >= line.size() && said.substr(said.size() - line.size()) == line)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << said.substr(said.size() > 500 ? said.size() - 500 : 0);
    }
};

TEST_F(ReportInterruptTest, CtrlCMidRunStopsTheWorkersAndWritesNothing) {
    if (!writeDistinctCopies()) GTEST_SKIP() << "no sample corpus configured (KORVEL_REPLAY_CORPUS)";
    fs::create_directories(dir_ / "out");
    EXPECT_EQ(interruptedReport(), 130);
    EXPECT_TRUE(saidLast("korvel-host report: interrupted; no report written\n"));
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));  // no page, no JSON, no temporary
}

// The report made before is there after, byte for byte: its page, its JSON, its match pages, and no
// temporary beside them.
TEST_F(ReportInterruptTest, CtrlCMidRunKeepsThePreviousReportWhole) {
    if (!writeDistinctCopies()) GTEST_SKIP() << "no sample corpus configured (KORVEL_REPLAY_CORPUS)";
    const RunResult previous =
        runHost("report " + (sourceDir() / "examples/replays").string() + " --out " + (dir_ / "out").string());
    ASSERT_EQ(previous.exitCode, 0) << previous.err;
    const auto before = treeContents(dir_ / "out");
    ASSERT_TRUE(before.count("index.html") && before.count("report.json") && before.count("matches/1.html"));
    EXPECT_EQ(interruptedReport(), 130);
    EXPECT_TRUE(saidLast("korvel-host report: interrupted; " + (dir_ / "out" / "index.html").string() +
                         " and report.json are left as they were\n"));
    EXPECT_EQ(treeContents(dir_ / "out"), before);
}

}  // namespace
}  // namespace korvel::test
