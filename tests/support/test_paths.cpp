// Paths and command running for tests.
#include "tests/support/test_paths.h"

#if defined(_WIN32)
#if !defined(NOMINMAX)
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "host/core/module_loader.h"

namespace korvel::test {

namespace {

#if defined(_WIN32)
constexpr const char* kExecutableSuffix = ".exe";
constexpr const char* kSdkLibraryName = "pluginsdk.dll";
#else
constexpr const char* kExecutableSuffix = "";
constexpr const char* kSdkLibraryName = "libpluginsdk.so";
#endif

#if defined(_WIN32)
// A command holding UTF-8 beyond ASCII goes to the command interpreter as UTF-16: the narrow form would
// pass through this test program's own code page, which is not UTF-8. Other commands go as they always did.
FILE* openPipe(const std::string& command) {
    const bool ascii =
        std::all_of(command.begin(), command.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const int size = static_cast<int>(command.size());
    const int length = ascii ? 0 : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, command.data(), size, nullptr, 0);
    if (length <= 0) return _popen(command.c_str(), "r");
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, command.data(), size, wide.data(), length);
    return _wpopen(wide.c_str(), L"r");
}
#endif

}  // namespace

std::filesystem::path binDir() {
    std::filesystem::path folder = KORVEL_TEST_BIN_DIR;
    if (const char* fromEnvironment = std::getenv("KORVEL_BIN_DIR")) folder = fromEnvironment;
    // cmd.exe, which runs commands on Windows, takes forward slashes for switches.
    return folder.make_preferred();
}

std::filesystem::path sourceDir() { return std::filesystem::path(KORVEL_TEST_SOURCE_DIR).make_preferred(); }

bool browserTestsRequired() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

std::filesystem::path pluginModulePath() {
    return binDir() / (std::string("KorvelRatingPlugin") + core::moduleFileSuffix());
}

std::filesystem::path sdkLibraryPath() { return binDir() / kSdkLibraryName; }

std::filesystem::path hostBinaryPath() { return binDir() / (std::string("korvel-host") + kExecutableSuffix); }

const char* moduleSuffix() { return core::moduleFileSuffix(); }

CommandResult runCommand(const std::string& command) {
    CommandResult result;
#if defined(_WIN32)
    FILE* pipe = openPipe(command);
#else
    FILE* pipe = popen(command.c_str(), "r");
#endif
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), read);
#if defined(_WIN32)
    // The command interpreter's exit code is the command's.
    result.exitCode = _pclose(pipe);
#else
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return result;
}

CommandResult runCommand(const std::string& command, std::string_view input) {
    const auto inputPath =
        std::filesystem::temp_directory_path() / ("korvel-stdin-" + std::to_string(std::random_device{}()) + ".txt");
    std::ofstream(inputPath, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));
    CommandResult result = runCommand(command + " < " + inputPath.string());
    std::error_code ignored;
    std::filesystem::remove(inputPath, ignored);
    return result;
}

HostRun runHost(const std::string& arguments) {
    const auto errPath =
        std::filesystem::temp_directory_path() / ("korvel-stderr-" + std::to_string(std::random_device{}()) + ".txt");
    const CommandResult result = runCommand(hostBinaryPath().string() + " " + arguments + " 2>" + errPath.string());
    std::ifstream errFile(errPath);  // text mode: on Windows a line ends in "\n" as on POSIX
    HostRun run{result.exitCode, result.output, std::string(std::istreambuf_iterator<char>(errFile), {})};
    errFile.close();
    std::error_code ignored;
    std::filesystem::remove(errPath, ignored);
    return run;
}

}  // namespace korvel::test
