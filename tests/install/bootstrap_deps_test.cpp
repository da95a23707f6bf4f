// scripts/bootstrap-deps on a fresh clone (no build/ folder) whose Debian packages are all there: the
// browser tests' npm step still runs, its log lands in build/, and the script says nothing went wrong.
// And a page test without its browser: skipped, except under CI=true.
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

// A page test whose browser is missing skips (77) on a developer's machine and fails under CI=true.
TEST(BrowserTestDriver, MissingChromiumSkipsOrFailsUnderCi) {
    std::string node = runCommand("command -v node 2>/dev/null").output;
    while (!node.empty() && (node.back() == '\n' || node.back() == '\r')) node.pop_back();
    if (node.empty()) {
        if (browserTestsRequired()) FAIL() << "node is missing";
        GTEST_SKIP() << "node is missing";
    }
    // The page tests' shared launcher, with no PATH to find chromium on.
    const std::string launch = "import { launchChromium } from '" +
                               (sourceDir() / "tests/browser/overlay_drawing.mjs").string() +
                               "'; await launchChromium();";
    const auto exitCode = [&](const char* ci) {
        return runCommand("env -i PATH=/nonexistent " + std::string(ci) + " " + node + " --input-type=module -e \"" +
                          launch + "\" >/dev/null 2>&1")
            .exitCode;
    };
    EXPECT_EQ(exitCode(""), 77);
    EXPECT_EQ(exitCode("CI=true"), 1);
    EXPECT_EQ(exitCode("CI=false"), 77);
}

}  // namespace
}  // namespace korvel::test
