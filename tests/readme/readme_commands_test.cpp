// Every command line in the README's and docs/commands.md's ```sh blocks runs as written, in order, with
// the built host on PATH; the README stays short enough for a player to read.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;

// A line ending in one of these comments is not run here, and each document says so where it
// introduces them: builds would run the build inside its own tests, and these need what a test
// run does not have.
const char* const kSkipMarks[] = {"[runs a build]", "[needs a display]", "[long run]"};

struct CommandLine {
    int lineNumber = 0;  // in its document, from 1
    std::string text;
    bool skipped = false;
};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<CommandLine> shellLines(std::istream& readme) {
    std::vector<CommandLine> lines;
    bool inShellBlock = false;
    std::string line;
    for (int number = 1; std::getline(readme, line); ++number) {
        if (!inShellBlock) {
            inShellBlock = line == "```sh";
            continue;
        }
        if (line.rfind("```", 0) == 0) {
            inShellBlock = false;
            continue;
        }
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        CommandLine command{number, line, false};
        for (const char* mark : kSkipMarks) command.skipped = command.skipped || endsWith(line, mark);
        lines.push_back(command);
    }
    return lines;
}

std::vector<CommandLine> documentLines(const char* document) {
    std::ifstream file(sourceDir() / document, std::ios::binary);
    return shellLines(file);
}

// The documents whose commands run, each with the fewest lines it must run: far fewer means its
// blocks were not found. The README shows the three things a player does; docs/commands.md walks
// through every subcommand.
struct RunDocument {
    const char* path;
    std::size_t fewestRun;
};
const RunDocument kRunDocuments[] = {{"README.md", 3}, {"docs/commands.md", 10}};

// Lines as a reader counts them, whatever the line ends: the bytes up to and including each line
// feed, and a last line without one.
std::size_t lineCount(std::istream& text) {
    std::size_t lines = 0;
    for (std::string line; std::getline(text, line);) ++lines;
    return lines;
}

TEST(ReadmeCommands, ShellBlocksAreFoundAndMarksAreRead) {
    std::istringstream sample(
        "text\n```sh\nkorvel-host model 1 2 3 4 5 6\n\nmake demo   # builds [runs a build]\n```\n"
        "```\nnot a command\n```\n```sh\nkorvel-host play\n```\n");
    const auto lines = shellLines(sample);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0].lineNumber, 3);
    EXPECT_FALSE(lines[0].skipped);
    EXPECT_EQ(lines[1].text, "make demo   # builds [runs a build]");
    EXPECT_TRUE(lines[1].skipped);
    EXPECT_EQ(lines[2].text, "korvel-host play");
    EXPECT_FALSE(lines[2].skipped);
}

TEST(ReadmeCommands, EveryUnmarkedLineRunsAsWritten) {
    for (const RunDocument& document : kRunDocuments) {
        SCOPED_TRACE(document.path);
        const auto lines = documentLines(document.path);
        std::size_t run = 0;
        for (const auto& line : lines) run += line.skipped ? 0 : 1;
        ASSERT_GE(run, document.fewestRun);

        // A fresh folder as a reader's clone would be: the examples at hand, nothing built into it.
        const ScratchFolder folder("readme");
        const fs::path& scratch = folder.path();
        fs::create_directory_symlink(sourceDir() / "examples", scratch / "examples");
        const fs::path script = scratch / ".readme-line.sh";
        for (const auto& line : lines) {
            if (line.skipped) continue;
            SCOPED_TRACE(std::string(document.path) + ":" + std::to_string(line.lineNumber) + ": " + line.text);
            std::ofstream(script, std::ios::binary) << line.text << '\n';
            const auto result = runCommand("cd '" + scratch.string() + "' && HOME='" + scratch.string() + "' PATH='" +
                                           binDir().string() + "':\"$PATH\" sh .readme-line.sh 2>&1");
            EXPECT_EQ(result.exitCode, 0) << result.output;
        }
    }
}

TEST(ReadmeCommands, LinesAreCountedAsAReaderCountsThem) {
    const struct {
        const char* text;
        std::size_t lines;
    } cases[] = {{"", 0}, {"one", 1}, {"one\n", 1}, {"one\ntwo", 2}, {"one\r\ntwo\r\n", 2}, {"\n\n\n", 3}};
    for (const auto& sample : cases) {
        std::istringstream text(sample.text);
        EXPECT_EQ(lineCount(text), sample.lines) << sample.text;
    }
}

// The README is for players: what it is, how to get it, the three things they do. Everything else
// lives in docs/commands.md and docs/development.md.
TEST(ReadmeCommands, ReadmeStaysShort) {
    std::ifstream readme(sourceDir() / "README.md", std::ios::binary);
    ASSERT_TRUE(readme.is_open());
    EXPECT_LE(lineCount(readme), 300U);
}

// The pictures a document shows, as written in its `![text](path)` links, relative to its folder.
std::vector<std::string> picturesShown(std::istream& document) {
    std::vector<std::string> pictures;
    const std::regex picture(R"(!\[[^\]]*\]\(([^)\s]+)\))");
    for (std::string line; std::getline(document, line);) {
        for (std::sregex_iterator it(line.begin(), line.end(), picture), end; it != end; ++it) {
            pictures.push_back((*it)[1]);
        }
    }
    return pictures;
}

TEST(ReadmeCommands, PicturesAreFoundInTheirLinks) {
    std::istringstream sample("![a](docs/pictures/a.png) text ![b c](b.png)\n[not a picture](x.png)\n![](c.png)\n");
    EXPECT_EQ(picturesShown(sample), (std::vector<std::string>{"docs/pictures/a.png", "b.png", "c.png"}));
}

// Every picture either document shows is in the tree; the README's are small enough for a player's
// first page to load at once.
TEST(ReadmeCommands, EveryPictureShownIsInTheTreeAndTheReadmesAreSmall) {
    const struct {
        const char* path;
        std::uintmax_t largestPicture;
    } documents[] = {{"README.md", 80 * 1024}, {"docs/commands.md", 200 * 1024}};
    for (const auto& document : documents) {
        SCOPED_TRACE(document.path);
        const fs::path path = sourceDir() / document.path;
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file.is_open());
        const auto pictures = picturesShown(file);
        EXPECT_FALSE(pictures.empty());
        for (const std::string& picture : pictures) {
            SCOPED_TRACE(picture);
            const fs::path shown = path.parent_path() / picture;
            ASSERT_TRUE(fs::is_regular_file(shown));
            EXPECT_LE(fs::file_size(shown), document.largestPicture);
        }
    }
}

}  // namespace
}  // namespace korvel::test
