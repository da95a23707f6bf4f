// cmake --install: the installed korvel-host finds its SDK library and module from any folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = scratch_.path();
        fs::create_directories(root_ / "elsewhere");
        // Appended piece by piece: GCC 12's -Warray-bounds misfires on a chain of operator+.
        std::string command = KORVEL_CMAKE_COMMAND;
        command.append(" --install '").append(KORVEL_BUILD_DIR).append("' --prefix '");
        command.append(prefix().string()).append("' 2>&1");
        const auto installed = runCommand(command);
        ASSERT_EQ(installed.exitCode, 0) << installed.output;
    }

    fs::path prefix() const { return root_ / "prefix"; }
    // Runs a command line in a folder far from the build, with only the installed bin on PATH
    // before the system's.
    CommandResult runInstalled(const std::string& command) const {
        return runCommand("cd '" + (root_ / "elsewhere").string() + "' && PATH='" + (prefix() / "bin").string() +
                          "':/usr/bin:/bin " + command + " 2>&1");
    }

    korvel::test::ScratchFolder scratch_{"install"};
    fs::path root_;
};

TEST_F(InstallTest, PutsHostModuleAndSdkLibraryWhereTheHostLooks) {
    const char* const expected[] = {"bin/korvel-host", "lib/korvel-rating/libpluginsdk.so",
                                    "lib/korvel-rating/KorvelRatingPlugin.so"};
    for (const char* file : expected) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fs::is_regular_file(prefix() / file));
    }
}

TEST_F(InstallTest, InstalledHostRunsByNameFromAnotherFolder) {
    const auto version = runInstalled("korvel-host --version");
    EXPECT_EQ(version.exitCode, 0) << version.output;
    EXPECT_EQ(version.output, "korvel-host 1.0.0.61\n");

    // The built-in match, through the module the host found in lib/korvel-rating.
    const auto played = runInstalled("korvel-host play --out out");
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("04-match-end (steps[26], frame 693): 1 registration in force"), std::string::npos)
        << played.output;
    EXPECT_TRUE(fs::is_regular_file(root_ / "elsewhere" / "out" / "04-match-end.png"));
}

}  // namespace
}  // namespace korvel::test
