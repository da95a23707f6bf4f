// korvel-host --version, and the loader's refusals of things that are not our module.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

using korvel::test::hostBinaryPath;
using korvel::test::runCommand;

// The bare flag must print exactly the host's name, its version and a newline; with --plugin the
// descriptor's class, interface version and version are only looked for as substrings, so other
// lines may surround them.
TEST(VersionCommand, PrintsHostVersionAndModuleDescriptor) {
    const auto plain = runCommand(hostBinaryPath().string() + " --version");
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.output, "korvel-host 1.0.0.61\n");

    const auto withModule =
        runCommand(hostBinaryPath().string() + " --version --plugin " + korvel::test::pluginModulePath().string());
    EXPECT_EQ(withModule.exitCode, 0);
    EXPECT_NE(withModule.output.find("class KorvelRatingPlugin"), std::string::npos) << withModule.output;
    EXPECT_NE(withModule.output.find("interfaceVersion 95"), std::string::npos);
    EXPECT_NE(withModule.output.find("version 1.0.0.61"), std::string::npos);
}

TEST(VersionCommand, RefusesWhatIsNotTheModuleWithOneClearLine) {
    const korvel::test::ScratchFolder scratch("version");
    const std::string suffix = korvel::test::moduleSuffix();
    // A file carrying the module's expected name but holding plain text, so it reaches the "not a
    // loadable module" refusal.
    std::ofstream(scratch / ("KorvelRatingPlugin" + suffix)) << "not an ELF or PE file";
    // A real module copied under another file name, which the loader must refuse because the name
    // does not match; overwrite_existing keeps the copy from failing if that file is already
    // there.
    std::filesystem::copy_file(korvel::test::pluginModulePath(), scratch / ("Renamed" + suffix),
                               std::filesystem::copy_options::overwrite_existing);
    struct Case {
        std::filesystem::path module;
        std::string reason;
    };
    const Case cases[] = {
        {scratch / ("missing" + suffix), "no such file or folder"},
        {scratch / ("KorvelRatingPlugin" + suffix), "not a loadable module"},
        {korvel::test::sdkLibraryPath(), "exports no `exports` descriptor"},
        {scratch / ("Renamed" + suffix), "does not match the file name"},
    };
    // Each case merges stderr into stdout with 2>&1, expects exit code 1 and one output holding
    // both the reason and the module path as shownPath writes it.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.module.string());
        const auto result =
            runCommand(hostBinaryPath().string() + " --version --plugin " + testCase.module.string() + " 2>&1");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.output.find(testCase.reason), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(korvel::test::shownPath(testCase.module)), std::string::npos) << result.output;
    }
}

}  // namespace
