// The report and rate with one worker and with several: the same files and lines byte for byte, an
// unreadable file's error in its place and the others still read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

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
    EXPECT_NE(report.out.find("23 matches, 24 players, 1 unreadable"), std::string::npos) << report.out;
}

}  // namespace
}  // namespace korvel::test
