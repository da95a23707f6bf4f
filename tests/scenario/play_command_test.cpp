// korvel-host play end to end: the examples against their expected draw logs and console text, the built-in
// match, and the failures that must write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using korvel::test::hostBinaryPath;
using korvel::test::runCommand;
using korvel::test::sourceDir;

// Set KORVEL_REFRESH_EXPECTED=1 to rewrite tests/scenario/expected from the current output instead of comparing.
bool refreshing() {
    const char* value = std::getenv("KORVEL_REFRESH_EXPECTED");
    return value != nullptr && std::string(value) == "1";
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The draw logs among the files; pictures are checked by pixel facts in tests/canvas, not byte for byte.
std::set<std::string> drawLogsIn(const std::set<std::string>& names) {
    std::set<std::string> logs;
    for (const auto& name : names) {
        if (name.ends_with(".draws.txt")) logs.insert(name);
    }
    return logs;
}

// Each test in a scratch folder of its own.
class PlayCommand : public ::testing::Test {
protected:
    // Runs korvel-host from `workingDir` with the arguments; stderr joins stdout.
    korvel::test::CommandResult play(const std::string& arguments, const fs::path& workingDir) const {
        return runCommand("cd '" + workingDir.string() + "' && '" + hostBinaryPath().string() + "' play " + arguments +
                          " 2>&1");
    }

    korvel::test::ScratchFolder scratch_{"play"};
};

// The goldens in tests/scenario/expected are written by the code (KORVEL_REFRESH_EXPECTED=1). They were checked
// once by hand: 2v2-watcher's match end line for line (the box at 87% of 1920 = 1670, 300 x 250; rows at
// 50 + 20 n; the ratings 52.37, 57.94, 50.40, 40.50 worked out apart from this code in numpy.float32 from
// the example's statistics; each row's team and counts read off the example file), the others for which
// snapshots draw and which rows they hold.
TEST_F(PlayCommand, ExamplesDrawExactlyTheExpectedLogs) {
    const fs::path expectedRoot = sourceDir() / "tests" / "scenario" / "expected";
    std::set<std::string> examples;
    for (const auto& entry : fs::directory_iterator(sourceDir() / "examples")) {
        if (entry.path().extension() == ".json") examples.insert(entry.path().stem().string());
    }
    ASSERT_GE(examples.size(), 5U);
    for (const auto& example : examples) {
        SCOPED_TRACE(example);
        const fs::path out = scratch_ / example;
        const auto result = play("examples/" + example + ".json --out '" + out.string() + "'", sourceDir());
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::string wrote = "wrote ";
        const auto lastLine = result.output.rfind(wrote);
        ASSERT_NE(lastLine, std::string::npos) << result.output;
        const std::string console = result.output.substr(0, lastLine);
        const auto count = filesIn(out).size();
        EXPECT_EQ(result.output.substr(lastLine),
                  wrote + std::to_string(count) + (count == 1 ? " file" : " files") + " to " + out.string() + "\n");
        const fs::path expected = expectedRoot / example;
        if (refreshing()) {
            fs::remove_all(expected);
            writeFile(expected / "console.txt", console);
            for (const auto& name : drawLogsIn(filesIn(out))) writeFile(expected / name, readFile(out / name));
            continue;
        }
        EXPECT_EQ(console, readFile(expected / "console.txt"));
        auto expectedFiles = filesIn(expected);
        expectedFiles.erase("console.txt");
        EXPECT_EQ(drawLogsIn(filesIn(out)), expectedFiles);
        for (const auto& name : expectedFiles) {
            SCOPED_TRACE(name);
            EXPECT_EQ(readFile(out / name), readFile(expected / name));
            const std::string picture = name.substr(0, name.size() - std::string(".draws.txt").size()) + ".png";
            EXPECT_TRUE(filesIn(out).count(picture)) << "no " << picture << " beside the draw log";
        }
    }
}

TEST_F(PlayCommand, MatchEndPrintsWhatTheOverlayShows) {
    // The draw log itself is the golden's business (above); the default overlay's calls are written out
    // by hand once, in the overlay tests. Here: what play prints at the snapshot.
    const auto result = play("examples/2v2-watcher.json --out '" + scratch_.string() + "'", sourceDir());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("02-match-end (steps[4], frame 1): 1 registration in force\n"
                                 "  title  Korvel Rating\n"
                                 "  row 1  Mira: 52.37  (blue: 2 goals, 1 assist, 1 save, 4 shots)\n"
                                 "  row 2  Oskar: 57.94  (blue: 0 goals, 2 assists, 3 saves, 1 shot)\n"
                                 // The spectator between them takes no row: Juno's counts as changed at steps[3].
                                 "  row 3  Juno: 50.40  (orange: 2 goals, 0 assists, 2 saves, 5 shots)\n"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Watcher"), std::string::npos);  // the spectator gets no row
}

// A saved match plays through the plugin: the ratings are those `rate` draws from the same counts.
TEST_F(PlayCommand, ASavedMatchPlaysFrameByFrameWithSnapshotsAtItsGoalAndEnd) {
    const auto result = play("examples/replays/cb_1_EPIC_SAVE.replay --out '" + scratch_.string() + "'", sourceDir());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("goal-1 (steps["), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("  row 1  Destiphy: 48.46  (blue: 1 goal, 0 assists, 1 save, 1 shot)\n"
                                 "  row 2  Foamer: 33.75  (orange: 0 goals, 0 assists, 0 saves, 1 shot)\n"),
              std::string::npos)
        << result.output;
    const std::set<std::string> expected{"end.draws.txt", "goal-1.draws.txt"};
    EXPECT_EQ(drawLogsIn(filesIn(scratch_.path())), expected);
}

// The recording's 568 frames run from 4.74 s to 25.16 s on its clock (fewer than the header's RecordFPS
// of 30 a second): four 5-second steps, beside the goal and the end.
TEST_F(PlayCommand, EverySecondsAddsASnapshotAtEachStepOfTheRecording) {
    const auto result =
        play("examples/replays/cb_1_EPIC_SAVE.replay --every 5 --out '" + scratch_.string() + "'", sourceDir());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::set<std::string> expected{"end.draws.txt",       "goal-1.draws.txt",    "time-0005.draws.txt",
                                         "time-0010.draws.txt", "time-0015.draws.txt", "time-0020.draws.txt"};
    EXPECT_EQ(drawLogsIn(filesIn(scratch_.path())), expected);
    EXPECT_NE(result.output.find("time-0005 (steps["), std::string::npos) << result.output;
}

TEST_F(PlayCommand, WithoutArgumentsRunsTheBuiltInMatchIntoOut) {
    const auto result = play("", scratch_.path());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.rfind("built-in examples/default-match.json: ", 0), 0U) << result.output;
    const auto written = filesIn(scratch_ / "out");
    EXPECT_EQ(written.size(), 18U);
    EXPECT_TRUE(written.count("04-match-end.draws.txt"));
    EXPECT_TRUE(written.count("04-match-end.png"));
    EXPECT_TRUE(written.count("08-box-moved.draws.txt"));
    EXPECT_TRUE(written.count("08-box-moved.png"));
    EXPECT_NE(result.output.find("wrote 18 files to out\n"), std::string::npos) << result.output;
    // The built-in match is the example file: same logs.
    const fs::path expected = sourceDir() / "tests" / "scenario" / "expected" / "default-match";
    for (const auto& name : drawLogsIn(written)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readFile(scratch_ / "out" / name), readFile(expected / name));
    }
}

TEST_F(PlayCommand, FailuresExitWithOneClearLineAndWriteNothing) {
    writeFile(scratch_ / "bad-event.json", R"({"steps": [{"snapshot": "before"}, {"event": "kickoff"}]})");
    writeFile(scratch_ / "bad-name.json", R"({"steps": [{"snapshot": "../outside"}]})");
    writeFile(scratch_ / "bad-json.json", "{\"steps\": [\n  {\"frames\": 1}\n  {\"frames\": 2}\n]}");
    // Valid, but fails while running: every snapshot taken before the failure is dropped too.
    writeFile(scratch_ / "bad-set.json", R"({"steps": [{"snapshot": "before"}, {"set": {"kr_nothing": 1}}]})");
    writeFile(scratch_ / "panel.json", R"({"steps": [{"snapshot": "before"}, {"panel": {"hover": "Always"}}]})");
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"bad-event.json", "korvel-host play: bad-event.json: steps[1].event: unknown event alias \"kickoff\""},
        {"bad-name.json",
         "korvel-host play: bad-name.json: steps[0].snapshot: \"../outside\" is not a plain file name: it contains a "
         "path separator\n"},
        {"bad-json.json",
         "korvel-host play: bad-json.json:3:3: malformed JSON: syntax error while parsing array - unexpected '{'; "
         "expected ']'\n"},
        {"bad-set.json",
         "korvel-host play: bad-set.json: steps[1].set.kr_nothing: no setting of that name is registered\n"},
        {"panel.json",
         "korvel-host play: panel.json: steps[1].panel: no widget labelled \"Always\" in the settings panel; its "
         "widgets are \"Enable plugin\", \"Always on\","},
        {"missing.json", "korvel-host play: missing.json: no such file or folder\n"},
        {"--plugin /nowhere/KorvelRatingPlugin.so", "/nowhere/KorvelRatingPlugin.so"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.arguments);
        const auto result = play(testCase.arguments + " --out out", scratch_.path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output.rfind("korvel-host play: ", 0), 0U) << result.output;
        EXPECT_NE(result.output.find(testCase.message), std::string::npos) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        EXPECT_FALSE(fs::exists(scratch_ / "out"));
    }
}

// On a terminal a run shows the frames drawn against the frames it will draw (the frames steps and one
// per snapshot), every 1000 frames and at the end, and clears the line before its summary.
TEST_F(PlayCommand, ALongRunShowsItsFramesOnATerminal) {
#if defined(_WIN32)
    GTEST_SKIP() << "script(1) and pseudo-terminals are POSIX";
#endif
    if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) to provide a terminal";
    writeFile(scratch_ / "long.json", R"({"steps": [{"frames": 2500}, {"snapshot": "end"}]})");
    // script(1) runs the command on a pseudo-terminal and copies what reaches it; the summary goes elsewhere.
    const auto result = runCommand("cd '" + scratch_.string() + "' && COLUMNS=80 /usr/bin/script -qec '" +
                                   hostBinaryPath().string() + " play long.json >/dev/null' /dev/null");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output,
              "\r\x1b[K[###########-------------------] 1000/2501 frames"
              "\r\x1b[K[#######################-------] 2000/2501 frames"
              "\r\x1b[K[##############################] 2501/2501 frames"
              "\r\x1b[K");
    EXPECT_TRUE(fs::exists(scratch_ / "out" / "end.draws.txt"));
}

TEST_F(PlayCommand, UnwritableOutIsAClearError) {
    writeFile(scratch_ / "a-file", "not a folder");
    const auto underFile = play("--out '" + (scratch_ / "a-file" / "out").string() + "'", scratch_.path());
    EXPECT_EQ(underFile.exitCode, 1);
    EXPECT_EQ(underFile.output, "korvel-host play: output folder " + (scratch_ / "a-file" / "out").string() +
                                    ": cannot be created: Not a directory\n");
    const auto isFile = play("--out a-file", scratch_.path());
    EXPECT_EQ(isFile.exitCode, 1);
    EXPECT_EQ(isFile.output, "korvel-host play: output folder a-file: exists and is not a folder\n");
}

TEST_F(PlayCommand, UsageErrorsExitTwo) {
    for (const std::string arguments : {"one.json two.json", "--out", "--out ''", "--frobnicate", "one.json --every 5",
                                        "one.replay --every 0", "one.replay --every 3601", "one.replay --every x"}) {
        SCOPED_TRACE(arguments);
        const auto result = play(arguments, scratch_.path());
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_FALSE(fs::exists(scratch_ / "out"));
    }
}

}  // namespace
