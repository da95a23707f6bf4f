// The ELF module's dynamic symbols: its own Dear ImGui stays private (the PE module is read in tests/windows).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

TEST(PanelContext, TheModuleExportsNoImGuiSymbol) {
    const auto all = runCommand("nm -D " + pluginModulePath().string() + " 2>&1");
    ASSERT_EQ(all.exitCode, 0) << all.output;
    EXPECT_NE(all.output.find("getPlugin"), std::string::npos) << all.output;
    for (const char* needle : {"ImGui", "imgui", "ImFont", "ImDraw", "stbtt", "stbrp"}) {
        SCOPED_TRACE(needle);
        EXPECT_EQ(all.output.find(needle), std::string::npos);
    }
}

}  // namespace
}  // namespace korvel::test
