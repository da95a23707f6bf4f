// Each subcommand's --help against docs/commands.md's list of its options (and the README's, where it
// has one), so that neither drifts, and
// the help's own form: 80 columns, capitalised descriptions, numbers typed, defaults one way.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/test_paths.h"

namespace {

using korvel::test::runHost;
using Options = std::set<std::string>;

// The subcommands `korvel-host --help` lists.
std::vector<std::string> listedCommands() {
    const auto help = runHost("--help");
    std::vector<std::string> commands;
    std::istringstream lines(help.out);
    bool inList = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Subcommands:", 0) == 0) {
            inList = true;
        } else if (inList && line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ') {
            commands.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return commands;
}

Options optionsIn(const std::string& text, const std::regex& pattern) {
    Options options;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) options.insert((*it)[1]);
    return options;
}

// "`korvel-host rate` options: `--json`, ..." paragraphs in a document of the tree, by subcommand.
std::map<std::string, Options> documentedOptions(const char* document) {
    std::ifstream readme(korvel::test::sourceDir() / document, std::ios::binary);
    std::map<std::string, Options> lists;
    const std::regex start("^`korvel-host ([a-z-]+)` options: (.*)$");
    const std::regex option("`(--[a-z][a-z-]*)");
    std::string current;
    for (std::string line; std::getline(readme, line);) {
        std::smatch match;
        if (std::regex_match(line, match, start)) {
            current = match[1];
            lists[current] = optionsIn(match[2], option);
        } else if (line.empty()) {
            current.clear();
        } else if (!current.empty()) {
            lists[current].merge(optionsIn(line, option));
        }
    }
    return lists;
}

Options helpOptions(const std::string& command) {
    const auto help = runHost(command + " --help");
    EXPECT_EQ(help.exitCode, 0) << help.err;
    // --help and --version stand after every subcommand; docs/commands.md says so once.
    Options inHelp = optionsIn(help.out, std::regex("\\n  (?:-[a-z],)?(--[a-z][a-z-]*)"));
    inHelp.erase("--help");
    inHelp.erase("--version");
    return inHelp;
}

TEST(HelpText, EverySubcommandsHelpListsTheDocumentedOptions) {
    const auto commands = listedCommands();
    ASSERT_GE(commands.size(), 5U);
    const auto documented = documentedOptions("docs/commands.md");
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(documented.count(command))
            << "docs/commands.md has no line \"`korvel-host " << command << "` options: ...\"";
        EXPECT_EQ(helpOptions(command), documented.at(command)) << runHost(command + " --help").out;
    }
}

// The README lists options only where a player needs them; a list it has agrees with --help too.
TEST(HelpText, TheReadmesOptionListsAgreeWithHelp) {
    const auto commands = listedCommands();
    for (const auto& [command, options] : documentedOptions("README.md")) {
        SCOPED_TRACE(command);
        ASSERT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << "no such subcommand";
        EXPECT_EQ(helpOptions(command), options);
    }
}

TEST(HelpText, HelpKeepsItsForm) {
    for (const std::string& command : listedCommands()) {
        SCOPED_TRACE(command);
        const auto help = runHost(command + " --help");
        std::istringstream lines(help.out);
        for (std::string line; std::getline(lines, line);) {
            SCOPED_TRACE(line);
            // Characters, not bytes: a description may hold "…" or "×".
            std::size_t columns = 0;
            for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
            EXPECT_LE(columns, 80U);
            // An option's description starts at column 31 (or on the next line) with a capital.
            if (line.rfind("  -", 0) == 0 && line.size() > 30 && line[29] == ' ' && line[30] != ' ') {
                EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line[30]))) << help.out;
            }
            // A default is "(default: VALUE)" in the description, never "TYPE=VALUE" after the option.
            EXPECT_FALSE(std::regex_search(line, std::regex("^  [-a-z,]+ [A-Z]+=")));
        }
    }
#if defined(KORVEL_HAS_CHECK)
    // Wrapped lines joined: a default may start on one line and end on the next.
    const auto check = std::regex_replace(runHost("check --help").out, std::regex("\\s+"), " ");
    for (const char* option : {"--seed UINT", "--rounds INT", "--cycles INT", "--timeout INT"}) {
        EXPECT_NE(check.find(option), std::string::npos) << option << "\n" << check;
    }
    for (const char* shown : {"(default: 200)", "(default: 50)", "(default: 30000)"}) {
        EXPECT_NE(check.find(shown), std::string::npos) << shown << "\n" << check;
    }
#endif
}

}  // namespace
