// Paths and command running for tests.
#include "tests/support/test_paths.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace korvel::test {

std::filesystem::path binDir() {
    if (const char* fromEnvironment = std::getenv("KORVEL_BIN_DIR")) return fromEnvironment;
    return KORVEL_TEST_BIN_DIR;
}

std::filesystem::path sourceDir() { return KORVEL_TEST_SOURCE_DIR; }

std::filesystem::path pluginModulePath() { return binDir() / "KorvelRatingPlugin.so"; }

std::filesystem::path hostBinaryPath() { return binDir() / "korvel-host"; }

CommandResult runCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), read);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace korvel::test
