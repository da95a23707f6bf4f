// The harness of the hostile command-line cases: a scratch folder, korvel-host on the PATH, and a table
// of cases each checked for its exit code, a message, and no raw control byte in what it printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/replay_writer.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    writeBytes(path, std::string(bytes.begin(), bytes.end()));
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> matchWithNames(const std::vector<std::string>& names) {
    std::vector<ListWriter> entries;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ListWriter entry;
        entry.strProp("Name", names[i]).intProp("Team", static_cast<std::int32_t>(i % 2)).intProp("Goals", 1);
        entries.push_back(entry);
    }
    ReplayLayout layout;
    layout.properties = ListWriter().intProp("TeamSize", 1).arrayProp("PlayerStats", entries).bytes();
    return buildReplay(layout);
}

struct Case {
    const char* fault;    // what the case shows
    std::string command;  // a shell command run in the scratch folder, korvel-host on the PATH
    int exitCode;
    std::string needle;  // in standard output and error together
};

class HostileCli : public ::testing::Test {
protected:
    // Bounded by `timeout`, so that a case that hangs fails rather than stalls the suite.
    CommandResult run(const std::string& command) {
        return runCommand("exec 2>&1; export PATH=" + binDir().string() + ":$PATH; cd " + scratch_.string() +
                          " && timeout 60 " + command);
    }

    void expectCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.fault);
            SCOPED_TRACE(c.command);
            const auto result = run(c.command);
            EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
            EXPECT_NE(result.output.find(c.needle), std::string::npos) << result.output;
            for (const char byte : result.output) {
                const auto value = static_cast<unsigned char>(byte);
                EXPECT_FALSE(value == 0x1B || value == 0x07 || value == 0x9B) << "a raw control byte:\n"
                                                                              << result.output;
            }
            const auto c1 = result.output.find("\xC2\x9B");
            EXPECT_EQ(c1, std::string::npos) << "a raw C1 control:\n" << result.output;
        }
    }

    const ScratchFolder scratch_{"hostile"};
};

}  // namespace korvel::test
