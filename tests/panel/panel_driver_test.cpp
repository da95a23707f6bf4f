// Scenario panel steps run through the settings window, and `korvel-host play` with one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/picture/png_writer.h"
#include "host/scenario/scenario_reader.h"
#include "host/scenario/scenario_runner.h"
#include "host/scenario/settings_panel_driver.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

// A JSON fragment with one player per team. It is spliced into each scenario object, so it carries
// no braces of its own.
constexpr const char* kPlayers =
    R"("players": [{"name": "Ava", "team": 0, "goals": 1}, {"name": "Bo", "team": 1, "saves": 2}])";

// Wraps the steps into a scenario named run.json, a name that reappears as the prefix of parse and
// run errors. A parse failure is returned as an Error without running anything.
Result<scenario::RunReport> runWithDriver(const std::string& steps) {
    auto scenario = scenario::parseScenario(std::string("{") + kPlayers + R"(, "steps": )" + steps + "}", "run.json");
    if (!scenario) return Error{scenario.error()};
    // The driver is a local and options.panel holds only its address. This works because
    // runScenario returns before the driver goes out of scope.
    scenario::SettingsPanelDriver driver;
    scenario::RunOptions options;
    options.modulePath = pluginModulePath();
    options.panel = &driver;
    return scenario::runScenario(*scenario, options);
}

TEST(SettingsPanelDriver, RunsClicksDragsAndHoverAndTakesThePicture) {
    // Only steps with a snapshot key yield a report entry, so these three steps give two. The
    // second step switches the plugin off before the event in the third.
    auto report = runWithDriver(R"([
        {"panel": {"click": ["Always on"], "drag": {"Overlay X location": 40}, "hover": "Always on"},
         "snapshot": "settings"},
        {"panel": {"click": ["Enable plugin"]}},
        {"event": "game-started", "snapshot": "overlay"}
    ])");
    ASSERT_TRUE(report) << report.error();
    // The first entry is the panel picture and the second is the overlay after game-started.
    ASSERT_EQ(report->snapshots.size(), 2u);
    const scenario::SnapshotReport& panel = report->snapshots[0];
    EXPECT_TRUE(panel.panel);
    ASSERT_EQ(panel.files.size(), 1u);
    EXPECT_EQ(panel.files[0].fileName, "settings.png");
    // A PNG file begins with a signature whose bytes 1 to 3 read PNG.
    EXPECT_EQ(panel.files[0].bytes.substr(1, 3), "PNG");
    // kr_bgX reads 40 with no fraction, as the drag stores it. kr_bgY keeps its untouched default
    // 0.0. kr_enableBool is still 1 because the Enable plugin click belongs to the next step.
    EXPECT_EQ(panel.summary,
              (std::vector<std::string>{"kr_alwaysOn 1", "kr_bgHeight 250", "kr_bgOpacity 173", "kr_bgWidth 300",
                                        "kr_bgX 40", "kr_bgY 0.0", "kr_enableBool 1"}));
    // The second step switched the plugin off, so game-started registers nothing.
    EXPECT_EQ(report->snapshots[1].registrations, 0u);
}

TEST(SettingsPanelDriver, NamesTheWidgetsWhenALabelIsUnknown) {
    auto report = runWithDriver(R"([{"panel": {"hover": "Opacity"}}])");
    ASSERT_FALSE(report);
    // Errors are prefixed with the file name and the step's path. Only the start is compared,
    // because the widget list continues after it.
    EXPECT_EQ(report.error().rfind("run.json: steps[0].panel: no widget labelled \"Opacity\" in the settings panel; "
                                   "its widgets are \"Enable plugin\"",
                                   0),
              0u)
        << report.error();
}

TEST(SettingsPanelDriver, PlayWritesThePanelPicture) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "korvel_play_panel";
    // The folder is wiped first, so a picture from an earlier run cannot satisfy the check below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto scenario = folder / "panel.json";
    // The ofstream is a temporary, so the file is flushed and closed at the end of this statement,
    // before play reads it.
    std::ofstream(scenario) << std::string("{") + kPlayers +
                                   R"(, "steps": [{"panel": {"click": ["Always on"]}, "snapshot": "settings"}]})";
    // play names each picture after its snapshot with .png added, inside the --out folder, and
    // prints the value summary to its output.
    const auto result = runCommand(hostBinaryPath().string() + " play " + scenario.string() + " --out " +
                                   (folder / "out").string() + " 2>&1");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("kr_alwaysOn 1"), std::string::npos) << result.output;
    auto picture = picture::readPng(folder / "out" / "settings.png");
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture->width(), 680);
}

}  // namespace
}  // namespace korvel::test
