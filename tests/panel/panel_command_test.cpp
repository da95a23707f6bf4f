// korvel-host panel: scripted input, the picture, the values afterwards, and its errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/picture/png_writer.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

// Builds a shell command line for the host binary's panel subcommand. The arguments are pasted in
// unquoted, so callers quote labels that contain spaces themselves, as in 'Enable plugin'.
std::string panel(const std::string& arguments) { return hostBinaryPath().string() + " panel " + arguments; }

std::filesystem::path outFile(const std::string& name) {
    // Every picture lands in one folder under gtest's temporary directory. create_directories does
    // nothing when the folder already exists, so repeated calls are fine.
    const auto folder = std::filesystem::path(testing::TempDir()) / "korvel_panel_command";
    std::filesystem::create_directories(folder);
    return folder / name;
}

TEST(PanelCommand, AppliesTheScriptWritesThePictureAndPrintsTheValues) {
    const auto out = outFile("scripted.png");
    // Removing a picture left by an earlier run means the readPng below can only succeed on this
    // run's output.
    std::filesystem::remove(out);
    // The script sets opacity to 300 and kr_bgX to 87.9, flips Enable plugin from its default 1 to
    // 0, drags the width to 123, and flips Always on from 0 to 1. stderr is discarded so the
    // output holds only the value listing.
    const auto result =
        runCommand(panel("--set kr_bgOpacity=300 --set kr_bgX=87.9 --click 'Enable plugin' "
                         "--drag 'Overlay background width=123' --click 'Always on' --out " +
                         out.string() + " 2>/dev/null"));
    EXPECT_EQ(result.exitCode, 0);
    // Values are listed one per line, sorted by name. 300 and 87.9 come back exactly as set,
    // although the sliders stop at 255 and 100: --set writes the store's text without going
    // through a widget. kr_bgY keeps its default text 0.0.
    EXPECT_EQ(result.output,
              "kr_alwaysOn 1\n"
              "kr_bgHeight 250\n"
              "kr_bgOpacity 300\n"
              "kr_bgWidth 123\n"
              "kr_bgX 87.9\n"
              "kr_bgY 0.0\n"
              "kr_enableBool 0\n");
    // 680 x 440 is the size of the whole settings-window picture, not just the panel.
    auto picture = picture::readPng(out);
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture->width(), 680);
    EXPECT_EQ(picture->height(), 440);
}

TEST(PanelCommand, WithoutInputDrawsThePanelAsItStands) {
    const auto out = outFile("plain.png");
    // stderr is merged in here, so the output also holds the line that names the written picture,
    // next to the value listing.
    const auto result = runCommand(panel("--out " + out.string() + " 2>&1"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("korvel-host panel: picture " + out.string() + "\n"), std::string::npos);
    EXPECT_NE(result.output.find("kr_enableBool 1\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(out));
}

TEST(PanelCommand, ReportsBadInputWithTheValidChoices) {
    const auto out = outFile("never.png");
    struct Case {
        std::string arguments;
        int exitCode;
        std::string message;
    };
    // The exit code tells two kinds of error apart. 2 is for input that names nothing or is
    // malformed: an unknown label or setting, a missing '=', or a non-whole number. 1 is for
    // well-formed requests that fail: a value past the slider's end, a checkbox used as a slider,
    // a module that cannot load.
    const Case cases[] = {
        {"--click Enable", 2,
         "korvel-host panel: no widget labelled \"Enable\" in the settings panel; its widgets are \"Enable plugin\", "
         "\"Always on\", \"Overlay background opacity\", \"Overlay background width\", \"Overlay background "
         "height\", \"Overlay X location\", \"Overlay Y location\"\n"},
        {"--set kr_bgZ=4", 2,
         "korvel-host panel: unknown setting \"kr_bgZ\"; the plugin's settings are kr_alwaysOn, kr_bgHeight, "
         "kr_bgOpacity, kr_bgWidth, kr_bgX, kr_bgY, kr_enableBool\n"},
        {"--set kr_bgX", 2, "korvel-host panel: --set \"kr_bgX\" is not NAME=VALUE\n"},
        {"--drag 'Overlay X location'", 2, "korvel-host panel: drag \"Overlay X location\" is not LABEL=VALUE\n"},
        {"--drag 'Overlay X location=4.5'", 2,
         "korvel-host panel: drag \"Overlay X location=4.5\": \"4.5\" is not a whole number\n"},
        {"--drag 'Overlay X location=101'", 1,
         "korvel-host panel: slider \"Overlay X location\" cannot show 101; it stops at 100\n"},
        {"--drag 'Always on=1'", 1, "korvel-host panel: \"Always on\" is not a slider\n"},
        {"--plugin /nonexistent/Korvel.so", 1,
         "korvel-host panel: cannot load module /nonexistent/Korvel.so: no such file or folder\n"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.arguments);
        // Removed before each case, so the check below shows that this failed run wrote no
        // picture.
        std::filesystem::remove(out);
        // With stderr merged, the output must equal the single error line and nothing else.
        const auto result = runCommand(panel(item.arguments + " --out " + out.string() + " 2>&1"));
        EXPECT_EQ(result.exitCode, item.exitCode);
        EXPECT_EQ(result.output, item.message);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(PanelCommand, CannotWriteThePictureIsAFailure) {
    // /proc does not allow a folder named korvel to be created, so writing the picture fails. Only
    // the message's start is checked, because the rest comes from the operating system.
    const auto result = runCommand(panel("--out /proc/korvel/panel.png 2>&1"));
    EXPECT_EQ(result.exitCode, 1);
    // rfind with position 0 can only match at the start, so this is a starts-with test.
    EXPECT_EQ(result.output.rfind("korvel-host panel: cannot ", 0), 0u) << result.output;
}

}  // namespace
}  // namespace korvel::test
