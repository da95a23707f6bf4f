// live --replay run by script without a display: the saved match's clock, pause and seeks, and its players in the overlay.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "tests/support/window_environment.h"

namespace {

using korvel::test::runCommand;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text after " | replay " on each status line the run printed.
std::vector<std::string> replayClocks(const std::string& output) {
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(" | replay ");
        if (line.rfind("status: ", 0) != 0 || at == std::string::npos) continue;
        const std::string rest = line.substr(at + 10);
        found.push_back(rest.substr(0, rest.find(" | ")));
    }
    return found;
}

class LiveReplay : public ::testing::Test {
protected:
    korvel::test::CommandResult live(const std::string& arguments) {
        return runCommand("env " + korvel::test::windowSanitizerSettings() + "SDL_VIDEODRIVER=offscreen " +
                          korvel::test::hostBinaryPath().string() + " live --plugin " +
                          korvel::test::pluginModulePath().string() + " --no-config " + arguments + " 2>&1");
    }

    korvel::test::ScratchFolder folder{"live-replay"};
};

// cb_1_EPIC_SAVE (as `timeline` lists it): 568 frames over 20.4 s; Destiphy (blue) from frame 0,
// Foamer (orange, a bot) from frame 4, Destiphy's goal at frame 484.
TEST_F(LiveReplay, KeysPauseAndSeekAndTheOverlayHoldsTheDecodedPlayers) {
    const auto early = folder / "early.txt";
    const auto end = folder / "end.txt";
    const auto back = folder / "back.txt";
    const std::string match = (korvel::test::sourceDir() / "examples" / "replays" / "cb_1_EPIC_SAVE.replay").string();
    // A scripted frame counts a sixtieth of a second: 60 frames are one second of the match.
    const auto result =
        live("--replay '" + match + "' --script status --script frames:90 --script draws:" + early.string() +
             " --script status --script key:Space --script frames:60" +
             " --script status --script key:Right --script status --script key:Right" +
             " --script frames:1 --script status --script draws:" + end.string() +
             " --script key:Left --script key:Space --script frames:1 --script status" +
             " --script draws:" + back.string() + " --script quit");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto clocks = replayClocks(result.output);
    ASSERT_EQ(clocks.size(), 6U) << result.output;
    EXPECT_EQ(clocks[0], "0:00 / 0:20, frame 0");
    EXPECT_EQ(clocks[1].rfind("0:01 / 0:20, frame ", 0), 0U) << clocks[1];
    EXPECT_EQ(clocks[1].find("(paused)"), std::string::npos) << clocks[1];
    // Paused, the clock stands through 60 frames.
    EXPECT_EQ(clocks[2], clocks[1] + " (paused)");
    EXPECT_EQ(clocks[3].rfind("0:11 / 0:20, frame ", 0), 0U) << clocks[3];
    EXPECT_EQ(clocks[4], "0:20 / 0:20, frame 567 (paused)");
    EXPECT_EQ(clocks[5].rfind("0:10 / 0:20, frame ", 0), 0U) << clocks[5];
    EXPECT_EQ(clocks[5].find("(paused)"), std::string::npos) << clocks[5];

    // Early on both players are on the overlay with no counts yet (every player's rating is then
    // 41.33); at the end Destiphy has the goal and the ratings play draws from the same counts.
    const std::string first = fileText(early);
    EXPECT_NE(first.find("\"Destiphy: 41.33\""), std::string::npos) << first;
    EXPECT_NE(first.find("\"Foamer: 41.33\""), std::string::npos) << first;
    const std::string last = fileText(end);
    EXPECT_NE(last.find("\"Destiphy: 48.46\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"Foamer: 33.75\""), std::string::npos) << last;
    // Back at 10 s Destiphy has his save and Foamer his shot (as `play --every 5` shows them at 10 s),
    // drawn once: a seek back starts no second game.
    const std::string again = fileText(back);
    EXPECT_NE(again.find("\"Destiphy: 45.02\""), std::string::npos) << again;
    EXPECT_NE(again.find("\"Foamer: 41.48\""), std::string::npos) << again;
    const std::string title = "text 2 2 \"Korvel Rating\"";  // the overlay's, not the settings window's
    ASSERT_NE(again.find(title), std::string::npos) << again;
    EXPECT_EQ(again.find(title), again.rfind(title)) << again;
}

TEST_F(LiveReplay, AFileThatDoesNotDecodeIsAClearErrorBeforeAnyWindow) {
    const auto broken = folder / "broken.replay";
    std::ofstream(broken, std::ios::binary) << "not a saved match";
    const auto result = live("--replay '" + broken.string() + "' --script quit");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(result.output.rfind("korvel-host live: " + broken.string() + ": ", 0), 0U) << result.output;
    EXPECT_EQ(result.output.find("status"), std::string::npos) << result.output;
}

}  // namespace
