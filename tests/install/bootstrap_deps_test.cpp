// scripts/bootstrap-deps on a fresh clone (no build/ folder) whose Debian packages are all there: the
// browser tests' npm step still runs, its log lands in build/, and the script says nothing went wrong.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;

void writeTool(const fs::path& path, const std::string& script) {
    std::ofstream(path) << "#!/bin/sh\n" << script;
    fs::permissions(path, fs::perms::owner_all);
}

TEST(BootstrapDeps, FreshCloneRunsTheNpmStep) {
    ScratchFolder scratch("bootstrap");
    const fs::path clone = scratch / "clone";
    fs::create_directories(clone / "scripts");
    fs::create_directories(clone / "tests/browser");
    fs::copy_file(sourceDir() / "scripts/bootstrap-deps", clone / "scripts/bootstrap-deps");
    // Stand-ins: every package installed, and an npm that only leaves what `npm ci` would.
    const fs::path tools = scratch / "tools";
    fs::create_directories(tools);
    writeTool(tools / "dpkg-query", "echo 'install ok installed'\n");
    writeTool(tools / "npm",
              "mkdir -p node_modules/puppeteer-core && echo '{}' > node_modules/puppeteer-core/package.json\n"
              "echo npm ran\n");
    const CommandResult run = runCommand("env PATH=" + tools.string() + ":\"$PATH\" KORVEL_DEPS=browser " +
                                         (clone / "scripts/bootstrap-deps").string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::exists(clone / "tests/browser/node_modules/puppeteer-core/package.json")) << run.output;
    std::ifstream log(clone / "build/bootstrap-deps.log");
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("npm ran"), std::string::npos) << "npm's output goes to the log" << run.output;
}

}  // namespace
}  // namespace korvel::test
