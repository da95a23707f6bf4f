// timeline and play over a folder as rate takes one: every .replay in it at any depth, in rate's order,
// each file's output, then a line that counts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;

class FolderArgumentsTest : public ::testing::Test {
protected:
    // Two samples, and under sub/ a copy of the first with a byte more after its body: its own match.
    FolderArgumentsTest() {
        const fs::path samples = sourceDir() / "examples/replays";
        fs::create_directories(scratch_ / "in/sub");
        fs::copy_file(samples / "rt_27b6.replay", scratch_ / "in/rt_27b6.replay");
        fs::copy_file(samples / "rt_eae3.replay", scratch_ / "in/rt_eae3.replay");
        fs::copy_file(samples / "rt_27b6.replay", scratch_ / "in/sub/rt_27b6.replay");
        std::ofstream(scratch_ / "in/sub/rt_27b6.replay", std::ios::binary | std::ios::app) << 'x';
        fs::create_directories(scratch_ / "empty");
    }

    std::string in(const fs::path& name) const { return shownPath((scratch_ / "in" / name).make_preferred()); }

    ScratchFolder scratch_{"folder-arguments"};
};

// The lines of TEXT that start with one of the three files' names, as their names.
std::vector<std::string> fileLines(const std::string& text, const std::vector<std::string>& files) {
    std::vector<std::string> seen;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        for (const std::string& file : files) {
            if (line.rfind(file + ":", 0) == 0) seen.push_back(file);
        }
    }
    return seen;
}

TEST_F(FolderArgumentsTest, TimelineTakesAFolderInRatesOrder) {
    const std::vector<std::string> order = {in("rt_27b6.replay"), in("rt_eae3.replay"),
                                            in(fs::path("sub") / "rt_27b6.replay")};
    const HostRun timeline = runHost("timeline " + (scratch_ / "in").string());
    EXPECT_EQ(timeline.exitCode, 0) << timeline.err;
    EXPECT_EQ(fileLines(timeline.out, order), order) << timeline.out;
    EXPECT_EQ(timeline.err, "3 files: 3 decoded\n");
    const HostRun rate = runHost("rate " + (scratch_ / "in").string());
    EXPECT_EQ(fileLines(rate.out, order), order) << rate.out;
    // One file as before: its lines and no count.
    const HostRun one = runHost("timeline " + (scratch_ / "in/rt_eae3.replay").string());
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.err, "");
}

TEST_F(FolderArgumentsTest, PlayTakesAFolderEachFileIntoAFolderOfItsOwn) {
    const fs::path out = scratch_ / "out";
    // --every is for saved matches: a folder of them takes it too.
    const HostRun play = runHost("play " + (scratch_ / "in").string() + " --every 60 --out " + out.string());
    EXPECT_EQ(play.exitCode, 0) << play.err;
    const std::vector<std::string> order = {in("rt_27b6.replay"), in("rt_eae3.replay"),
                                            in(fs::path("sub") / "rt_27b6.replay")};
    EXPECT_EQ(fileLines(play.out, order), order) << play.out;
    for (const char* folder : {"rt_27b6", "rt_eae3", "rt_27b6-2"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(fs::is_regular_file(out / folder / "end.draws.txt"));
        EXPECT_NE(play.out.find("to " + shownPath(out / folder) + "\n"), std::string::npos) << play.out;
    }
    EXPECT_NE(play.err.find("3 files: 3 played\n"), std::string::npos) << play.err;
}

TEST_F(FolderArgumentsTest, AFolderWithoutSavedMatchesSaysSo) {
    for (const char* command : {"timeline", "play"}) {
        SCOPED_TRACE(command);
        const HostRun run = runHost(std::string(command) + " " + (scratch_ / "empty").string());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.rfind("korvel-host " + std::string(command) + ": nothing matched: no .replay file in ", 0),
                  0U)
            << run.err;
    }
}

}  // namespace
}  // namespace korvel::test
