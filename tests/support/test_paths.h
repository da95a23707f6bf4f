// Where tests find the built module, the host binary and the source tree.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korvel::test {

std::filesystem::path binDir();
std::filesystem::path sourceDir();
std::filesystem::path pluginModulePath();
std::filesystem::path hostBinaryPath();
// The SDK library (libpluginsdk.so, pluginsdk.dll), and the platform's module suffix (".so", ".dll").
std::filesystem::path sdkLibraryPath();
const char* moduleSuffix();

// Under CI (CI=true) a page test whose browser or driver is missing fails instead of skipping.
bool browserTestsRequired();

// Runs a shell command; returns its exit code and standard output.
struct CommandResult {
    int exitCode = -1;
    std::string output;
};
CommandResult runCommand(const std::string& command);
// Runs a command with `input` as its standard input (through a file: portable across shells).
CommandResult runCommand(const std::string& command, std::string_view input);

// korvel-host run with ARGUMENTS as a shell would split them, its standard error kept apart from
// its standard output.
struct HostRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
HostRun runHost(const std::string& arguments);

// A path as the host's messages show it: terminal-safe text doubles every backslash, so a Windows
// path's separators come out doubled.
inline std::string shownPath(const std::filesystem::path& path) {
    std::string shown;
    for (const char c : path.string()) {
        shown += c;
        if (c == '\\') shown += c;
    }
    return shown;
}

}  // namespace korvel::test
