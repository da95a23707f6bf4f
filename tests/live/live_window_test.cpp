// The interactive window under a virtual display: the overlay box appears after the match ends, not before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/picture/png_writer.h"
#include "tests/live/picture_patch.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "tests/support/window_environment.h"

namespace {

using korvel::test::brightness;
using korvel::test::runCommand;

std::string sanitizerEnvironment() { return "env " + korvel::test::windowSanitizerSettings(); }

bool haveVirtualDisplay() { return runCommand("command -v xvfb-run >/dev/null 2>&1").exitCode == 0; }

class LiveWindow : public ::testing::Test {
protected:
    std::string live(const std::string& arguments) {
        return sanitizerEnvironment() + korvel::test::hostBinaryPath().string() + " live --plugin " +
               korvel::test::pluginModulePath().string() + " " + arguments;
    }

    korvel::test::ScratchFolder folder{"live"};
};

TEST_F(LiveWindow, OverlayAppearsAfterTheMatchEnds) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed";
    const auto before = folder / "before.png";
    const auto after = folder / "after.png";
    const auto config = folder / "settings.cfg";
    const auto result = runCommand(
        "xvfb-run -a -s '-screen 0 1920x1080x24' " +
        live("--size 1860x720 --canvas window --config " + config.string() +
             " --script frames:3 --script screenshot:" + before.string() +
             " --script event:match-ended --script frames:3 --script screenshot:" + after.string() + " --script quit") +
        " 2>&1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto first = korvel::picture::readPng(before);
    auto second = korvel::picture::readPng(after);
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(second) << second.error();
    ASSERT_EQ(first.value().width(), 1860);
    ASSERT_EQ(first.value().height(), 720);

    // The canvas is the window's 1280 pixels right of the controls' 580-pixel column: the default box
    // starts at 87% of its width and is 250 high; sample well inside it.
    const int boxLeft = 580 + 1280 * 87 / 100;
    const int darkBefore = brightness(first.value(), boxLeft + 100, 200, 20);
    const int darkAfter = brightness(second.value(), boxLeft + 100, 200, 20);
    EXPECT_LT(darkAfter * 2, darkBefore) << "before " << darkBefore << ", after " << darkAfter;
    // Left of the box nothing changes.
    EXPECT_EQ(brightness(first.value(), boxLeft - 60, 200, 20), brightness(second.value(), boxLeft - 60, 200, 20));
    // The setting values were written on exit.
    EXPECT_TRUE(std::filesystem::exists(config));
}

TEST_F(LiveWindow, NoDisplayIsAClearError) {
    const auto result = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " +
                                   live("--no-config --script quit") + " 2>&1");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("cannot open a window"), std::string::npos) << result.output;
}

}  // namespace
