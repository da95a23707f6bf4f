// What the module exports: exactly the three entry names and the plugin base's members, plus an
// allow-list of type information with the reason for each; and nothing of Dear ImGui either way.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/module_exports.h"
#include "tests/support/test_paths.h"

namespace {

// The module's dynamic symbols, as mangled names.
std::set<std::string> dynamicSymbols(const std::string& nmOptions) {
    const auto listing =
        korvel::test::runCommand("nm -D " + nmOptions + " " + korvel::test::pluginModulePath().string());
    EXPECT_EQ(listing.exitCode, 0) << listing.output;
    std::set<std::string> names;
    std::istringstream lines(listing.output);
    for (std::string line; std::getline(lines, line);) names.insert(line.substr(line.rfind(' ') + 1));
    return names;
}

TEST(ModuleExports, ExportsExactlyTheEntriesTheBaseMembersAndTheAllowedTypeInformation) {
    std::set<std::string> required(korvel::test::kRequiredModuleExports.begin(),
                                   korvel::test::kRequiredModuleExports.end());
    required.insert("_ZTSN9BakkesMod6Plugin15BakkesModPluginE");  // the type information's name, exported on ELF
    const std::map<std::string, std::string> allowed{
        {"_ZTIN9BakkesMod6Plugin20PluginSettingsWindowE",
         "the settings window's type information: the host finds the panel through the plugin's bases"},
        {"_ZTSN9BakkesMod6Plugin20PluginSettingsWindowE", "the name of that type information"},
        {"_ZTISt11_Mutex_baseILN9__gnu_cxx12_Lock_policyE2EE",
         "libstdc++'s weak type information behind shared_ptr, emitted by every user of it"},
        {"_ZTSSt11_Mutex_baseILN9__gnu_cxx12_Lock_policyE2EE", "its name"},
        {"_ZTISt16_Sp_counted_baseILN9__gnu_cxx12_Lock_policyE2EE",
         "libstdc++'s weak type information behind shared_ptr, emitted by every user of it"},
        {"_ZTSSt16_Sp_counted_baseILN9__gnu_cxx12_Lock_policyE2EE", "its name"},
        // Without optimisation (the sanitizer build) inline virtual members stay out of line, and
        // the two vtables that hold them are emitted as weak names.
        {"_ZTVN9BakkesMod6Plugin20PluginSettingsWindowE", "the settings window's vtable, unoptimised builds"},
        {"_ZTVSt16_Sp_counted_baseILN9__gnu_cxx12_Lock_policyE2EE",
         "shared_ptr's control-block vtable, unoptimised builds"},
    };
    // AddressSanitizer's instrumentation defines names of its own in the sanitized build.
    const auto sanitizerName = [](const std::string& name) {
        return name.rfind("__asan", 0) == 0 || name.rfind("__odr_asan", 0) == 0;
    };
    const std::set<std::string> exported = dynamicSymbols("--defined-only");
    for (const std::string& name : required) {
        SCOPED_TRACE(name);
        EXPECT_EQ(exported.count(name), 1U) << "required";
    }
    for (const std::string& name : exported) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(required.count(name) == 1 || allowed.count(name) == 1 || sanitizerName(name))
            << "exported without a reason";
    }
}

TEST(ModuleExports, NeitherDefinesNorImportsAnythingOfDearImGui) {
    for (const std::string& name : dynamicSymbols("")) {
        SCOPED_TRACE(name);
        for (const char* needle : {"ImGui", "imgui", "ImFont", "ImDraw", "stbtt", "stbrp"}) {
            EXPECT_EQ(name.find(needle), std::string::npos) << needle;
        }
    }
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
