// What the module exports: the three entry names, the plugin base's members, and nothing of Dear ImGui.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/test_paths.h"

namespace {

TEST(ModuleExports, ExportsEntriesAndBaseMembersOnly) {
    const auto listing = korvel::test::runCommand("nm -D --defined-only " +
                                                  korvel::test::pluginModulePath().string() + " | c++filt");
    ASSERT_EQ(listing.exitCode, 0);
    std::istringstream lines(listing.output);
    bool sawExports = false, sawGetPlugin = false, sawDeleteMe = false, sawBaseConstructor = false;
    for (std::string line; std::getline(lines, line);) {
        SCOPED_TRACE(line);
        const std::string name = line.substr(line.find(' ', line.find(' ') + 1) + 1);
        sawExports |= name == "exports";
        sawGetPlugin |= name == "getPlugin";
        sawDeleteMe |= name == "deleteMe";
        sawBaseConstructor |= name == "BakkesMod::Plugin::BakkesModPlugin::BakkesModPlugin()";
        EXPECT_EQ(name.find("ImGui"), std::string::npos);
        EXPECT_EQ(name.find("imgui"), std::string::npos);
        EXPECT_EQ(name.find("stbtt"), std::string::npos);
        EXPECT_EQ(name.find("KorvelRatingPlugin::"), std::string::npos) << "plugin class members stay private";
        EXPECT_EQ(name.find("computeRating"), std::string::npos);
    }
    EXPECT_TRUE(sawExports);
    EXPECT_TRUE(sawGetPlugin);
    EXPECT_TRUE(sawDeleteMe);
    EXPECT_TRUE(sawBaseConstructor);
}

TEST(ModuleExports, NeitherDefinesNorNeedsADearImGuiName) {
    // An undefined name would bind to the host's copy at load time, and with it the host's current context.
    const auto all = korvel::test::runCommand("nm -D " + korvel::test::pluginModulePath().string() + " 2>&1");
    ASSERT_EQ(all.exitCode, 0) << all.output;
    EXPECT_NE(all.output.find("getPlugin"), std::string::npos) << all.output;
    for (const char* needle : {"ImGui", "imgui", "ImFont", "ImDraw", "stbtt", "stbrp"}) {
        SCOPED_TRACE(needle);
        EXPECT_EQ(all.output.find(needle), std::string::npos);
    }
}

}  // namespace
