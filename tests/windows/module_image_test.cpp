// The built KorvelRatingPlugin.dll and pluginsdk.dll at the PE level: exports, imports, version.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/module_exports.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "tests/windows/pe_image.h"

namespace {

using korvel::test::PeImage;
using korvel::test::readPeImage;

// The base class's name in the form it takes nested inside mangled symbols; any symbol containing
// it belongs to the base class.
constexpr const char* kBaseClass = "N9BakkesMod6Plugin15BakkesModPlugin";

// A read failure is recorded as a test failure and an empty PeImage returned, so the test goes on
// and fails on its empty fields instead of crashing.
PeImage readBuilt(const std::filesystem::path& path) {
    auto image = readPeImage(path);
    if (!image) ADD_FAILURE() << image.error();
    return image ? image.value() : PeImage{};
}

// Each char goes through unsigned char before tolower, since a negative char value would be
// undefined there.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Matches in any case on imgui and on the stbtt and stbrp prefixes of the stb font and
// rectangle-packing code.
bool mentionsImGui(const std::string& name) {
    const std::string lower = lowercase(name);
    return lower.find("imgui") != std::string::npos || lower.find("stbtt") != std::string::npos ||
           lower.find("stbrp") != std::string::npos;
}

class ModuleImage : public ::testing::Test {
protected:
    // Every test reads the built plugin module afresh through readBuilt.
    PeImage module = readBuilt(korvel::test::pluginModulePath());
};

TEST_F(ModuleImage, IsA64BitDllNamedAfterItsFile) {
    // 0x8664 is the PE machine value for x86-64.
    EXPECT_EQ(module.machine, 0x8664);
    EXPECT_TRUE(module.isDll);
    // exportName is the DLL name recorded in the export directory, which must match the file's own
    // name.
    EXPECT_EQ(module.exportName, "KorvelRatingPlugin.dll");
}

TEST_F(ModuleImage, ExportsTheEntriesAndTheBaseClassMembersOnly) {
    const std::set<std::string> exported(module.exports.begin(), module.exports.end());
    // Every required export must be present exactly once.
    for (const std::string_view name : korvel::test::kRequiredModuleExports) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(exported.count(std::string(name)), 1U);
    }
    for (const auto& name : module.exports) {
        SCOPED_TRACE(name);
        // The three entry points are the only exports allowed outside the base class's members.
        const bool entry = name == "exports" || name == "getPlugin" || name == "deleteMe";
        EXPECT_TRUE(entry || name.find(kBaseClass) != std::string::npos) << "only the base class's members";
        EXPECT_FALSE(mentionsImGui(name));
        EXPECT_EQ(name.find("KorvelRatingPlugin"), std::string::npos) << "plugin class members stay private";
        // Neither plugin class members nor the rating computation may leak into the export table.
        EXPECT_EQ(name.find("computeRating"), std::string::npos);
    }
}

TEST_F(ModuleImage, ImportsOnlyTheSdkLibraryTheKernelAndTheCRuntime) {
    // Library names are compared lowercased because Windows treats DLL names without regard to
    // case.
    const std::set<std::string> allowed{"pluginsdk.dll", "kernel32.dll", "msvcrt.dll"};
    std::set<std::string> imported;
    for (const auto& library : module.importedLibraries) {
        SCOPED_TRACE(library);
        imported.insert(lowercase(library));
        EXPECT_EQ(allowed.count(lowercase(library)), 1U);
    }
    // The SDK library and kernel32 must be imported; msvcrt.dll is allowed but not required.
    EXPECT_EQ(imported.count("pluginsdk.dll"), 1U);
    EXPECT_EQ(imported.count("kernel32.dll"), 1U);
    for (const auto& [library, names] : module.importedNames) {
        for (const auto& name : names) {
            SCOPED_TRACE(library + ": " + name);
            EXPECT_FALSE(mentionsImGui(name));
            // The base class is compiled into the module, never taken from the SDK library.
            EXPECT_EQ(name.find(kBaseClass), std::string::npos);
        }
    }
}

TEST_F(ModuleImage, TakesOnlyWrapperOperationsFromTheSdkLibrary) {
    // Length-prefixed class names as they follow _ZN or _ZNK in a mangled member name; the array
    // wrapper appears with its template argument.
    const std::array<std::string, 9> wrappers{"11CVarWrapper",
                                              "18CVarManagerWrapper",
                                              "11GameWrapper",
                                              "16GameEventWrapper",
                                              "12ArrayWrapperI10PriWrapperE",
                                              "10PriWrapper",
                                              "28PlayerReplicationInfoWrapper",
                                              "19UnrealStringWrapper",
                                              "13CanvasWrapper"};
    const auto sdk = std::find_if(module.importedNames.begin(), module.importedNames.end(),
                                  [](const auto& entry) { return lowercase(entry.first) == "pluginsdk.dll"; });
    ASSERT_NE(sdk, module.importedNames.end());
    EXPECT_FALSE(sdk->second.empty());
    for (const auto& name : sdk->second) {
        SCOPED_TRACE(name);
        // Demangled names start with the class: _ZN<class>..., _ZNK<class>... (members of the wrappers).
        const bool wrapperMember = std::any_of(wrappers.begin(), wrappers.end(), [&](const std::string& wrapper) {
            // rfind from position 0 matches only at the start, so this is a prefix test and a
            // wrapper named elsewhere in the symbol does not count.
            return name.rfind("_ZN" + wrapper, 0) == 0 || name.rfind("_ZNK" + wrapper, 0) == 0;
        });
        EXPECT_TRUE(wrapperMember) << "the module reaches the host only through the SDK's wrappers";
    }
}

TEST_F(ModuleImage, VersionResourceCarriesVersionAndFileName) {
    ASSERT_TRUE(module.hasVersion);
    // The numeric file and product versions must equal the four parts the version texts spell out.
    const std::array<std::uint16_t, 4> expected{1, 0, 0, 61};
    EXPECT_EQ(module.version.fileVersion, expected);
    EXPECT_EQ(module.version.productVersion, expected);
    const std::array<std::pair<std::string, std::string>, 4> texts{{
        {"FileVersion", "1.0.0.61"},
        {"ProductVersion", "1.0.0.61"},
        {"OriginalFilename", "KorvelRatingPlugin.dll"},
        {"InternalName", "KorvelRatingPlugin.dll"},
    }};
    for (const auto& [key, value] : texts) {
        SCOPED_TRACE(key);
        const auto found = module.version.texts.find(key);
        ASSERT_NE(found, module.version.texts.end());
        EXPECT_EQ(found->second, value);
    }
}

TEST(SdkLibraryImage, ExportsTheHostCoreButNoPluginBaseAndNoStandardLibrary) {
    const PeImage sdk = readBuilt(korvel::test::sdkLibraryPath());
    EXPECT_EQ(sdk.exportName, "pluginsdk.dll");
    const std::set<std::string> exported(sdk.exports.begin(), sdk.exports.end());
    // Spot checks: one wrapper operation the module imports and one host core function must both
    // be exported.
    EXPECT_EQ(exported.count(
                  "_ZN11GameWrapper9HookEventENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt8functionIFvS5_EE"),
              1U)
        << "a wrapper operation the module imports";
    EXPECT_EQ(exported.count("_ZN6korvel4core17defaultModulePathB5cxx11Ev"), 1U)
        << "a host core function the host imports";
    for (const auto& name : sdk.exports) {
        SCOPED_TRACE(name);
        // Base members here would be found before the module's own copies.
        EXPECT_NE(name.rfind(std::string("_Z") + kBaseClass, 0), 0U);
        EXPECT_NE(name.rfind(std::string("_ZTV") + kBaseClass, 0), 0U);
        // An importer links its own static C++ runtime; the same instantiations here would clash.
        EXPECT_NE(name.rfind("_ZNSt", 0), 0U);
        EXPECT_NE(name.rfind("_ZNKSt", 0), 0U);
        EXPECT_NE(name.rfind("_ZSt", 0), 0U);
        EXPECT_FALSE(mentionsImGui(name));
    }
}

TEST(PeReader, RefusesWhatIsNoImageNamingTheFile) {
    const korvel::test::ScratchFolder scratch("pe-reader");
    std::string truncated;
    {
        std::ifstream module(korvel::test::pluginModulePath(), std::ios::binary);
        // The first 4096 bytes of the real module: a genuine header whose data runs past the cut,
        // which the reader must report as outside the file.
        truncated.assign(4096, '\0');
        module.read(truncated.data(), static_cast<std::streamsize>(truncated.size()));
    }
    struct Case {
        std::string name;
        std::string content;
        std::string reason;
    };
    const Case cases[] = {
        {"empty.dll", "", "outside the file"},
        {"text.dll", "not a PE file at all", "no MZ signature"},
        {"truncated.dll", truncated, "outside the file"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto path = scratch / testCase.name;
        std::ofstream(path, std::ios::binary) << testCase.content;
        const auto image = readPeImage(path);
        ASSERT_FALSE(image);
        // Every refusal must name the file it read and why it refused.
        EXPECT_NE(image.error().find(path.string()), std::string::npos) << image.error();
        EXPECT_NE(image.error().find(testCase.reason), std::string::npos) << image.error();
    }
    // A path that does not exist is refused as well; its message is not checked.
    EXPECT_FALSE(readPeImage(scratch / "missing.dll"));
}

}  // namespace
