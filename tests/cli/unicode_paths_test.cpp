// Every kind of path argument takes a name beyond ASCII (a player's user folder, say), on Windows as
// anywhere: the saved match of timeline and play, play's --out, --plugin, and feed's --from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/base/path_text.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;

// The module's file keeps its own name (the loader checks it); its folder is "Mödul".
std::string moduleName() {
    return std::string(
               "M\xC3\xB6"
               "dul/KorvelRatingPlugin") +
           moduleSuffix();
}

class UnicodePathsTest : public ::testing::Test {
protected:
    UnicodePathsTest() {
        fs::create_directories(folder_);
        fs::copy_file(sourceDir() / "examples/replays/rt_27b6.replay",
                      folder_ / base::pathFromUtf8("m\xC3\xA4tch.replay"));
        fs::create_directories((folder_ / base::pathFromUtf8(moduleName())).parent_path());
        fs::copy_file(pluginModulePath(), folder_ / base::pathFromUtf8(moduleName()));
        // The first message of a recording, at its start: played back at once.
        std::ifstream recording(sourceDir() / "tests/feed/recordings/forfeit.feed", std::ios::binary);
        std::string first;
        std::getline(recording, first);
        std::ofstream(folder_ / base::pathFromUtf8("r\xC3\xA9"
                                                   "cording.feed"),
                      std::ios::binary)
            << first << '\n';
    }

    // A name in the folder as the command line's text, in quotes for the shell.
    std::string argument(const std::string& name) const {
        return "\"" + base::utf8FromPath(folder_ / base::pathFromUtf8(name)) + "\"";
    }

    ScratchFolder scratch_{"unicode-paths"};
    // Japanese "user" and a space: beyond ASCII and Latin-1 alike.
    const fs::path folder_ =
        scratch_.path() / base::pathFromUtf8("\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6\xE3\x83\xBC files");
};

TEST_F(UnicodePathsTest, TimelineReadsTheMatch) {
    const HostRun run = runHost("timeline " + argument("m\xC3\xA4tch.replay"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("m\xC3\xA4tch.replay: 295 frames"), std::string::npos) << run.out;
}

TEST_F(UnicodePathsTest, PlayWritesIntoTheFolder) {
    const HostRun run = runHost("play " + argument("m\xC3\xA4tch.replay") + " --out " +
                                argument("\xC3\xBC"
                                         "ber"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(folder_ /
                                    base::pathFromUtf8("\xC3\xBC"
                                                       "ber") /
                                    "end.draws.txt"))
        << run.out;
}

TEST_F(UnicodePathsTest, RateLoadsThePluginNamed) {
    const HostRun run = runHost("rate --plugin " + argument(moduleName()) + " " + argument("m\xC3\xA4tch.replay"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("m\xC3\xA4tch.replay: ok, 1 player, 1 rated"), std::string::npos) << run.out;
}

TEST_F(UnicodePathsTest, FeedPlaysTheRecordingBack) {
    const HostRun run = runHost("feed --from " + argument("r\xC3\xA9"
                                                          "cording.feed"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("the recording has ended"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace korvel::test
