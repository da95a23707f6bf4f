// The live window run by script without a display: the canvas it draws for, its status line, hiding the controls.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/gui/canvas_fit.h"
#include "host/picture/png_writer.h"
#include "tests/live/picture_patch.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "tests/support/window_environment.h"

namespace {

using korvel::test::brightness;
using korvel::test::runCommand;

std::string readText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A draws file split into its GUI lines and the overlay's draw log without the frame line.
struct FrameDraws {
    std::vector<std::string> gui;
    std::vector<std::string> overlay;
};

FrameDraws readDraws(const std::filesystem::path& path) {
    FrameDraws draws;
    std::istringstream lines(readText(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("gui ", 0) == 0) {
            draws.gui.push_back(line);
        } else if (line.rfind("frame ", 0) != 0) {
            draws.overlay.push_back(line);
        }
    }
    return draws;
}

bool hasGuiList(const FrameDraws& draws, const std::string& window) {
    for (const auto& line : draws.gui) {
        if (line.rfind("gui \"" + window + "\" ", 0) == 0) return true;
    }
    return false;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const auto& line : lines) {
        if (line == wanted) return true;
    }
    return false;
}

std::vector<std::string> statusLines(const std::string& output) {
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("status: ", 0) == 0) found.push_back(line);
    }
    return found;
}

class LiveScripted : public ::testing::Test {
protected:
    // A headless scripted run (SDL's offscreen driver) with a config holding the overlay's X.
    korvel::test::CommandResult live(const std::string& arguments, int overlayX = 87) {
        const auto config = folder / "settings.cfg";
        std::ofstream(config, std::ios::binary) << "kr_bgX \"" << overlayX << "\"\n";
        return runCommand("env " + korvel::test::windowSanitizerSettings() + "SDL_VIDEODRIVER=offscreen " +
                          korvel::test::hostBinaryPath().string() + " live --plugin " +
                          korvel::test::pluginModulePath().string() + " --config " + config.string() + " " + arguments +
                          " 2>&1");
    }

    // The overlay drawn after a match end, then the named steps.
    static std::string afterMatchEnd(const std::string& steps) {
        return "--script event:match-ended --script frames:2 " + steps + " --script quit";
    }

    korvel::test::ScratchFolder folder{"live-canvas"};
};

TEST_F(LiveScripted, HidingTheHostControlsByKeyOrCheckboxRemovesTheirDrawsButNotThePlugins) {
    const auto shown = folder / "shown.txt";
    const auto hidden = folder / "hidden.txt";
    const auto back = folder / "back.txt";
    const auto clicked = folder / "clicked.txt";
    // The checkbox "Hide (F1)" sits at the end of the controls' first row, where a 1280x720 window
    // shows it at (302, 49).
    const auto result =
        live("--size 1280x720 " +
             afterMatchEnd("--script draws:" + shown.string() + " --script key:F1 --script frames:1 " +
                           "--script status --script draws:" + hidden.string() +
                           " --script key:F1 --script frames:1 --script draws:" + back.string() +
                           " --script click:302,49 --script frames:1 --script draws:" + clicked.string()));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const FrameDraws before = readDraws(shown);
    const FrameDraws during = readDraws(hidden);
    const FrameDraws after = readDraws(back);
    ASSERT_TRUE(hasGuiList(before, "Host controls")) << readText(shown);
    ASSERT_TRUE(hasGuiList(before, "Korvel Rating")) << readText(shown);
    EXPECT_FALSE(hasGuiList(during, "Host controls")) << readText(hidden);
    // The plugin's panel in the host's settings window and the plugin's overlay draw as before.
    EXPECT_TRUE(hasGuiList(during, "Korvel Rating")) << readText(hidden);
    EXPECT_EQ(during.overlay, before.overlay);
    EXPECT_TRUE(hasLine(before.overlay, "text 2 2 \"Korvel Rating\"")) << readText(shown);
    // The hint that brings them back, and the key does.
    const auto status = statusLines(result.output);
    ASSERT_EQ(status.size(), 1U) << result.output;
    EXPECT_NE(status[0].find("F1 shows the host controls"), std::string::npos) << status[0];
    EXPECT_TRUE(hasGuiList(after, "Host controls")) << readText(back);
    // The checkbox hides them too.
    const FrameDraws byCheckbox = readDraws(clicked);
    EXPECT_FALSE(hasGuiList(byCheckbox, "Host controls")) << readText(clicked);
    EXPECT_TRUE(hasGuiList(byCheckbox, "Korvel Rating")) << readText(clicked);
    EXPECT_EQ(byCheckbox.overlay, before.overlay);
}

// Where the plugin puts the box is worked out by hand: its left edge is kr_bgX percent of the canvas
// width, cut to a whole pixel, and it is 300 wide and 250 high from the top.
TEST_F(LiveScripted, TheBoxIsPlacedInCanvasPixelsAndTheStatusLineSaysWhereItRunsOff) {
    struct Case {
        const char* name;
        std::string canvas;  // the --canvas argument, or none
        int overlayX;
        const char* sizeLine;
        const char* boxLine;
        const char* offScreen;  // the status line's note, or "" for none
    };
    const Case cases[] = {
        {"default canvas is 1080p, the default X runs off", "", 87, "size 1920 1080", "rect 1670 0 1970 250",
         "off screen: the box runs past the canvas (its right edge at x 1970 of 1920); kr_bgX 84 or less keeps it on"},
        {"1080p, X 84 is the last that fits", "--canvas 1920x1080", 84, "size 1920 1080", "rect 1612 0 1912 250", ""},
        {"1080p, X 85 runs off by 12", "--canvas 1920x1080", 85, "size 1920 1080", "rect 1632 0 1932 250",
         "off screen: the box runs past the canvas (its right edge at x 1932 of 1920); kr_bgX 84 or less keeps it on"},
        {"1440p fits the default X", "--canvas 2560x1440", 87, "size 2560 1440", "rect 2227 0 2527 250", ""},
        {"4K fits the default X", "--canvas 3840x2160", 87, "size 3840 2160", "rect 3340 0 3640 250", ""},
        {"the window beside the controls' 580-pixel column as canvas", "--canvas window", 87, "size 700 720",
         "rect 609 0 909 250",
         "off screen: the box runs past the canvas (its right edge at x 909 of 700); kr_bgX 57 or less keeps it on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto draws = folder / "draws.txt";
        const auto result = live(
            "--size 1280x720 " + c.canvas + " " + afterMatchEnd("--script status --script draws:" + draws.string()),
            c.overlayX);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const FrameDraws frame = readDraws(draws);
        EXPECT_TRUE(hasLine(frame.overlay, c.sizeLine)) << readText(draws);
        EXPECT_TRUE(hasLine(frame.overlay, c.boxLine)) << readText(draws);
        const auto status = statusLines(result.output);
        ASSERT_EQ(status.size(), 1U) << result.output;
        if (*c.offScreen == '\0') {
            EXPECT_EQ(status[0].find("off screen"), std::string::npos) << status[0];
        } else {
            EXPECT_NE(status[0].find(std::string(" | ") + c.offScreen), std::string::npos) << status[0];
        }
    }
}

TEST_F(LiveScripted, TheCanvasIsScaledIntoTheWindowBetweenBars) {
    // Right of the controls' 580-pixel column a 1860x1024 window leaves 1280x1024: a 1080p canvas
    // shows at two thirds, 1280x720, with bars of 152 above and below; the box (1670..1920 x 0..250
    // on the canvas) shows at 580 + 1113..1280 x 152..319.
    const auto shot = folder / "shot.png";
    const auto result =
        live("--size 1860x1024 --canvas 1920x1080 " + afterMatchEnd("--script screenshot:" + shot.string()));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto picture = korvel::picture::readPng(shot);
    ASSERT_TRUE(picture) << picture.error();
    ASSERT_EQ(picture.value().width(), 1860);
    ASSERT_EQ(picture.value().height(), 1024);
    EXPECT_EQ(brightness(picture.value(), 580 + 640, 40, 20), 0) << "the bar above";
    EXPECT_EQ(brightness(picture.value(), 580 + 900, 900, 20), 0) << "the bar below";
    const int inBox = brightness(picture.value(), 580 + 1150, 152 + 140, 10);     // canvas (1725, 210)
    const int belowBox = brightness(picture.value(), 580 + 1150, 152 + 190, 10);  // canvas (1725, 285): the pitch
    EXPECT_LT(inBox * 2, belowBox) << "in the box " << inBox << ", below it " << belowBox;
}

// The host controls (and the settings window under them) keep to a 580-pixel column at the left;
// the game screen is fitted beside it, and takes the whole window while the controls are hidden.
TEST_F(LiveScripted, TheGameScreenIsBesideTheHostControlsNotUnderThem) {
    const auto shown = folder / "shown.png";
    const auto hidden = folder / "hidden.png";
    const auto result =
        live("--size 1860x720 --canvas 1920x1080 " +
             afterMatchEnd("--script screenshot:" + shown.string() +
                           " --script key:F1 --script frames:1 --script screenshot:" + hidden.string()));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    struct Case {
        const char* name;
        std::filesystem::path shot;
        int gameLeft;  // where the 1280x720 game screen starts, worked out by hand
    };
    const Case cases[] = {{"controls shown: the game right of their column", shown, 580},
                          {"controls hidden: the game centred in the window", hidden, 290}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = korvel::picture::readPng(c.shot);
        ASSERT_TRUE(picture) << picture.error();
        ASSERT_EQ(picture.value().width(), 1860);
        // The box (canvas 1670..1920 x 0..250) at two thirds: gameLeft + 1113..1280 x 0..167.
        const int inBox = brightness(picture.value(), c.gameLeft + 1150, 140, 10);     // canvas (1725, 210)
        const int belowBox = brightness(picture.value(), c.gameLeft + 1150, 190, 10);  // canvas (1725, 285)
        EXPECT_LT(inBox * 2, belowBox) << "in the box " << inBox << ", below it " << belowBox;
        // The game's left edge (the blue goal's end of the pitch) is drawn, with a bare bar before it.
        EXPECT_GT(brightness(picture.value(), c.gameLeft + 10, 360, 10), 0) << "the pitch's left end";
    }
    // Between the controls and the settings window the column shows nothing of the game.
    const auto withControls = korvel::picture::readPng(shown);
    ASSERT_TRUE(withControls) << withControls.error();
    EXPECT_EQ(brightness(withControls.value(), 100, 392, 6), 0) << "the column's gap";
}

// Pixels of the status line's warning colour (255, 196, 64) in the window's bottom rows left of x 570,
// where the line lies over the controls' bare column.
int warningPixelsInStatusLine(const korvel::picture::Picture& picture) {
    int count = 0;
    for (int y = picture.height() - 24; y < picture.height(); ++y) {
        for (int x = 0; x < 570; ++x) {
            const auto pixel = picture.at(x, y);
            if (pixel.red >= 200 && pixel.green >= 150 && pixel.green <= 230 && pixel.blue <= 120) ++count;
        }
    }
    return count;
}

// A screenshot right after the match end shows the status line of the frame it captures: the box
// just registered already runs off the 1080p canvas, so the line warns in its colour.
TEST_F(LiveScripted, AScreenshotRightAfterAnEventShowsTheStatusOfThatFrame) {
    const auto shot = folder / "shot.png";
    const auto result =
        live("--size 1860x720 --script frames:3 --script event:match-ended --script screenshot:" + shot.string() +
             " --script quit");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto picture = korvel::picture::readPng(shot);
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_GT(warningPixelsInStatusLine(picture.value()), 20);
}

TEST_F(LiveScripted, BadCanvasSizesAreUsageErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {"1920", "--canvas: \"1920\" is not WIDTHxHEIGHT"},
        {"1920X1080", "--canvas: \"1920X1080\" is not WIDTHxHEIGHT"},
        {"1080p", "--canvas: \"1080p\" is not WIDTHxHEIGHT"},
        {"1920x", "--canvas: height \"\" is not a whole number"},
        {"x1080", "--canvas: width \"\" is not a whole number"},
        {"1920x1080x2", "--canvas: height \"1080x2\" is not a whole number"},
        {"1920.5x1080", "--canvas: width \"1920.5\" is not a whole number"},
        {"+1920x1080", "--canvas: width \"+1920\" is not a whole number"},
        {"-1920x1080", "--canvas: width \"-1920\" is out of range (320..7680)"},
        {"319x1080", "--canvas: width \"319\" is out of range (320..7680)"},
        {"7681x1080", "--canvas: width \"7681\" is out of range (320..7680)"},
        {"1920x199", "--canvas: height \"199\" is out of range (200..4320)"},
        {"1920x4321", "--canvas: height \"4321\" is out of range (200..4320)"},
        {"99999999999x1080", "--canvas: width \"99999999999\" is out of range (320..7680)"},
    };
    for (const auto& [canvas, message] : cases) {
        SCOPED_TRACE(canvas);
        const auto result = live(std::string("--canvas '") + canvas + "' --script quit");
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find(std::string("korvel-host live: ") + message + "\n"), std::string::npos)
            << result.output;
    }
}

TEST(CanvasFit, KeepsTheShapeAndCentresBetweenBars) {
    struct Case {
        const char* name;
        Vector2 canvas;
        Vector2 window;
        int column;                    // pixels kept at the window's left
        int left, top, width, height;  // worked out by hand
    };
    const Case cases[] = {
        {"same shape, shrunk", {1920, 1080}, {1280, 720}, 0, 0, 0, 1280, 720},
        {"taller window: bars above and below", {1920, 1080}, {1280, 1024}, 0, 0, 152, 1280, 720},
        {"wider window: bars left and right", {1920, 1080}, {1600, 600}, 0, 266, 0, 1067, 600},
        {"4K into a taller window, the odd bar pixel below", {3840, 2160}, {1200, 1000}, 0, 0, 162, 1200, 675},
        {"enlarged", {640, 360}, {1280, 720}, 0, 0, 0, 1280, 720},
        {"a window of nothing still shows a pixel", {1920, 1080}, {0, 0}, 0, 0, 0, 1, 1},
        {"beside a column: the rest fits exactly", {1920, 1080}, {1860, 720}, 580, 580, 0, 1280, 720},
        {"beside a column: bars above and below", {1920, 1080}, {1280, 720}, 580, 580, 163, 700, 394},
        {"a column wider than the window leaves a pixel", {1920, 1080}, {500, 400}, 580, 499, 199, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto area = korvel::gui::fitCanvas(c.canvas, c.window, c.column);
        EXPECT_EQ(area.left, c.left);
        EXPECT_EQ(area.top, c.top);
        EXPECT_EQ(area.width, c.width);
        EXPECT_EQ(area.height, c.height);
    }
}

}  // namespace
