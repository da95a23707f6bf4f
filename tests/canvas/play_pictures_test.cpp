// korvel-host from the outside: help and version, and `play` writing a picture beside every draw log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "host/picture/png_writer.h"
#include "tests/canvas/picture_facts.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;

// The host's path in single quotes, appended rather than `"'" + path`, which GCC 12 at -O3 takes
// for an overlapping copy.
std::string quotedHost() { return std::string("'").append(hostBinaryPath().string()).append("'"); }

TEST(HostCommandLine, HelpAndVersion) {
    const auto help = runCommand(quotedHost() + " --help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* word : {"play", "model", "--plugin", "--version"}) {
        SCOPED_TRACE(word);
        EXPECT_NE(help.output.find(word), std::string::npos) << help.output;
    }
    const auto playHelp = runCommand(quotedHost() + " play --help");
    EXPECT_EQ(playHelp.exitCode, 0);
    EXPECT_NE(playHelp.output.find("NAME.png"), std::string::npos) << playHelp.output;

    const auto version = runCommand(quotedHost() + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "korvel-host 1.0.0.61\n");
}

TEST(HostCommandLine, PlayWithoutArgumentsWritesAPictureBesideEveryDrawLog) {
    const ScratchFolder folder("play-pictures");
    const fs::path& scratch = folder.path();
    const auto result = runCommand("cd '" + scratch.string() + "' && '" + hostBinaryPath().string() + "' play 2>&1");
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::set<std::string> logs;
    std::set<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(scratch / "out")) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".draws.txt")) logs.insert(name.substr(0, name.size() - 10));
        if (name.ends_with(".png")) pictures.insert(name.substr(0, name.size() - 4));
    }
    EXPECT_GE(logs.size(), 9U);
    for (const auto& name : logs) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(pictures.count(name)) << "no " << name << ".png beside " << name << ".draws.txt";
    }

    // The match end: the default box over the game at the top right; the scoreboard closed: the bare game.
    auto matchEnd = picture::readPng(scratch / "out" / "04-match-end.png");
    auto closed = picture::readPng(scratch / "out" / "03-scoreboard-closed.png");
    ASSERT_TRUE(matchEnd) << matchEnd.error();
    ASSERT_TRUE(closed) << closed.error();
    EXPECT_EQ(matchEnd->width(), 1920);
    EXPECT_EQ(matchEnd->height(), 1080);
    const picture::Picture bare = barePitch(Vector2{1920, 1080});
    EXPECT_EQ(differ(closed.value(), bare).count, 0);
    const Difference overlay = differ(matchEnd.value(), bare);
    EXPECT_EQ(overlay.left, 1670) << describe(overlay);
    EXPECT_EQ(overlay.top, 0) << describe(overlay);
    EXPECT_EQ(overlay.right, 1920) << describe(overlay);
    EXPECT_EQ(overlay.bottom, 250) << describe(overlay);
    // Six rows of white text under the title.
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_GT(brightPixels(matchEnd.value(), 1685, 50 + 20 * row, 1919, 50 + 20 * row + 20), 60);
    }
}

TEST(HostCommandLine, PlayDrawsNamesOutsideTheBaseSetWithTheirOwnGlyphs) {
    // Three matches alike but for the names; where a name's glyphs were missing it would draw as U+FFFD,
    // so each picture must differ from the one with marks in that row, and only in that row.
    const ScratchFolder folder("play-glyphs");
    const fs::path& scratch = folder.path();
    const std::string star = "\xE2\x98\x85";                 // DejaVu has it
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";  // from the fallback font
    const std::string mark = "\xEF\xBF\xBD";
    const auto played = [&](const std::string& name, const std::string& first, const std::string& second) {
        const fs::path scenario = scratch / (name + ".json");
        std::ofstream(scenario) << R"({"players": [{"name": ")" << first << R"(", "team": 0}, {"name": ")" << second
                                << R"(", "team": 1}], "steps": [{"event": "scoreboard-opened", "snapshot": "shot"}]})";
        const auto result = runCommand(quotedHost() + " play '" + scenario.string() + "' --out '" +
                                       (scratch / name).string() + "' 2>&1");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        auto picture = picture::readPng(scratch / name / "shot.png");
        EXPECT_TRUE(picture) << picture.error();
        return picture ? std::move(picture.value()) : picture::Picture{};
    };
    const picture::Picture names = played("names", star, chinese);
    const picture::Picture starMarked = played("star-marked", mark, chinese);
    const picture::Picture chineseMarked = played("chinese-marked", star, mark + mark);
    struct Case {
        const char* fault;
        const picture::Picture* marked;
        int rowTop;  // rows start 50 px down, 20 px apart
    };
    const Case cases[] = {
        {"the star drawn as a mark", &starMarked, 50},
        {"the Chinese name drawn as marks", &chineseMarked, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const Difference difference = differ(names, *c.marked);
        EXPECT_GT(difference.count, 20) << describe(difference);
        EXPECT_GE(difference.top, c.rowTop) << describe(difference);
        EXPECT_LE(difference.bottom, c.rowTop + 20) << describe(difference);
    }
}

TEST(HostCommandLine, TheReadmePicturesScenarioStillPlays) {
    // scripts/docs-pictures refreshes docs/ from this file; keep it runnable as the format moves on.
    const ScratchFolder folder("readme-pictures");
    const fs::path scratch = folder / "out";
    const auto result = runCommand(quotedHost() + " play '" + (sourceDir() / "docs" / "readme-pictures.json").string() +
                                   "' --out '" + scratch.string() + "' 2>&1");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(fs::exists(scratch / "overlay-match-end.png"));
}

}  // namespace
}  // namespace korvel::test
