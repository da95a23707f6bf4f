// Where tests find the built module, the host binary and the source tree.
#pragma once

#include <filesystem>
#include <string>

namespace korvel::test {

std::filesystem::path binDir();
std::filesystem::path sourceDir();
std::filesystem::path pluginModulePath();
std::filesystem::path hostBinaryPath();

// Runs a shell command; returns its exit code and standard output.
struct CommandResult {
    int exitCode = -1;
    std::string output;
};
CommandResult runCommand(const std::string& command);

}  // namespace korvel::test
