// Every command line in the README's ```sh blocks runs as written, in order, with the built host on PATH.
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

// A line ending in one of these comments is not run here, and the README says so where it
// introduces them: builds would run the build inside its own tests, and these need what a test
// run does not have.
const char* const kSkipMarks[] = {"[runs a build]", "[needs a display]", "[long run]"};

struct CommandLine {
    int lineNumber = 0;  // in README.md, from 1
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

std::vector<CommandLine> readmeLines() {
    std::ifstream readme(sourceDir() / "README.md", std::ios::binary);
    return shellLines(readme);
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
    const auto lines = readmeLines();
    // The README walks through every subcommand; far fewer lines means the blocks were not found.
    std::size_t run = 0;
    for (const auto& line : lines) run += line.skipped ? 0 : 1;
    ASSERT_GE(run, 10U);

    // A fresh folder as a reader's clone would be: the examples at hand, nothing built into it.
    const ScratchFolder folder("readme");
    const fs::path& scratch = folder.path();
    fs::create_directory_symlink(sourceDir() / "examples", scratch / "examples");
    const fs::path script = scratch / ".readme-line.sh";
    for (const auto& line : lines) {
        if (line.skipped) continue;
        SCOPED_TRACE("README.md:" + std::to_string(line.lineNumber) + ": " + line.text);
        std::ofstream(script, std::ios::binary) << line.text << '\n';
        const auto result = runCommand("cd '" + scratch.string() + "' && HOME='" + scratch.string() + "' PATH='" +
                                       binDir().string() + "':\"$PATH\" sh .readme-line.sh 2>&1");
        EXPECT_EQ(result.exitCode, 0) << result.output;
    }
}

}  // namespace
}  // namespace korvel::test
