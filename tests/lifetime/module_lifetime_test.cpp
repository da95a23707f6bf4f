// The module's single instance from getPlugin to deleteMe and unload, driven as the host drives it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/core/host_state.h"
#include "host/core/module_game.h"
#include "host/core/module_loader.h"
#include "pluginsdk/plugin_descriptor.h"
#include "tests/support/test_paths.h"

namespace {

using BakkesMod::Plugin::BakkesModPlugin;
using korvel::core::HostState;
using korvel::core::LoadedModule;
using korvel::core::ModuleGame;

// Each test gets a freshly loaded plugin module from SetUp; the fixture owns it through `module`,
// so a test can unload it early by resetting that pointer.
class ModuleLifetime : public ::testing::Test {
protected:
    void SetUp() override {
        auto loaded = korvel::core::loadModule(korvel::test::pluginModulePath());
        // A fatal assertion in SetUp makes gtest skip the test body, and the loader's error text
        // is printed as the reason.
        ASSERT_TRUE(loaded) << loaded.error();
        module = std::move(loaded.value());
    }

    // Both helpers call through the descriptor's own entry pointers, which the last fixture test
    // matches against the exported getPlugin and deleteMe symbols.
    std::shared_ptr<BakkesModPlugin>* getPlugin() { return module->descriptor().createEntry(); }
    void deleteMe() { module->descriptor().releaseEntry(); }

    // Handles whose release is written into `releases`, as a host could observe them.
    void setHandles(BakkesModPlugin& plugin) {
        // Each deleter logs its handle's name into `releases` before deleting, so tests can check
        // whether and in which order handles are released; the lambdas capture `this`, so the
        // handles must be gone before the fixture is.
        plugin.variableManager = std::shared_ptr<CVarManagerWrapper>(new CVarManagerWrapper(host), [this](auto* p) {
            releases.push_back("variableManager");
            delete p;
        });
        plugin.gameHost = std::shared_ptr<GameWrapper>(new GameWrapper(game), [this](auto* p) {
            releases.push_back("gameHost");
            delete p;
        });
    }

    HostState host;
    ModuleGame game{host};
    std::vector<std::string> releases;
    // Declared last, so it is destroyed first: an instance that is still loaded is torn down while
    // `releases`, `game` and `host`, which its handles use, still exist.
    std::unique_ptr<LoadedModule> module;
};

TEST_F(ModuleLifetime, GetPluginReturnsOneOwnerAndOneInstance) {
    auto* first = getPlugin();
    BakkesModPlugin* instance = first->get();
    auto* second = getPlugin();
    // Repeated calls return the same owner slot; a use_count of 1 shows that the module keeps only
    // that one share.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->get(), instance);
    EXPECT_EQ(first->use_count(), 1);
    deleteMe();
}

TEST_F(ModuleLifetime, DeleteMeWithoutInstanceDoesNothing) {
    // Calling deleteMe before any instance exists, and calling it again, must not stop a later
    // getPlugin from creating one.
    deleteMe();
    deleteMe();
    auto* owner = getPlugin();
    EXPECT_NE(owner->get(), nullptr);
    deleteMe();
}

TEST_F(ModuleLifetime, DeleteMeTwiceReleasesOnce) {
    auto* owner = getPlugin();
    setHandles(**owner);
    deleteMe();
    // The owner slot stays valid after deleteMe but is emptied; gameHost is released before
    // variableManager, the order the plugin base's destruction follows.
    EXPECT_EQ(*owner, nullptr);
    EXPECT_EQ(releases, (std::vector<std::string>{"gameHost", "variableManager"}));
    // The second call finds no instance, so the count stays at 2.
    deleteMe();
    EXPECT_EQ(releases.size(), 2U);
}

TEST_F(ModuleLifetime, GetPluginAfterDeleteMeMakesAFreshInstance) {
    auto* owner = getPlugin();
    setHandles(**owner);
    deleteMe();
    auto* again = getPlugin();
    // The same owner slot is refilled with a new instance whose handles start empty, not the ones
    // set before deleteMe.
    EXPECT_EQ(again, owner);
    ASSERT_NE(again->get(), nullptr);
    EXPECT_EQ((*again)->variableManager, nullptr);
    EXPECT_EQ((*again)->gameHost, nullptr);
    deleteMe();
}

TEST_F(ModuleLifetime, HostShareKeepsTheInstancePastDeleteMe) {
    auto* owner = getPlugin();
    std::shared_ptr<BakkesModPlugin> hostShare = *owner;
    setHandles(*hostShare);
    // deleteMe drops only the module's share; the host's copy keeps the instance and its handles
    // alive until it is reset.
    deleteMe();
    EXPECT_EQ(*owner, nullptr);
    EXPECT_TRUE(releases.empty());
    EXPECT_NE(hostShare->gameHost, nullptr);
    hostShare.reset();
    EXPECT_EQ(releases, (std::vector<std::string>{"gameHost", "variableManager"}));
}

TEST_F(ModuleLifetime, UnloadWithoutDeleteMeDestroysTheInstance) {
    setHandles(**getPlugin());
    // Unloading the module without calling deleteMe still destroys the instance and releases both
    // handles.
    module.reset();
    EXPECT_EQ(releases, (std::vector<std::string>{"gameHost", "variableManager"}));
}

TEST_F(ModuleLifetime, DescriptorHoldsExactlyTheTableValues) {
    const auto& descriptor = module->descriptor();
    unsigned char bytes[64];
    // The check copies the descriptor's first 64 raw bytes, so it fixes the layout at those
    // offsets and not just the field values.
    std::memcpy(bytes, &descriptor, sizeof bytes);
    const unsigned char versionBytes[8] = {95, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char typeBytes[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, versionBytes, 8), 0);
    EXPECT_EQ(std::memcmp(bytes + 40, typeBytes, 8), 0);
    EXPECT_STREQ(descriptor.classText, "KorvelRatingPlugin");
    EXPECT_STREQ(descriptor.displayText, "Korvel Rating Plugin");
    EXPECT_STREQ(descriptor.versionText, "1.0.0.61");
    EXPECT_TRUE(std::string(descriptor.sourcePath).ends_with("module_entry.cpp")) << descriptor.sourcePath;
    EXPECT_EQ(reinterpret_cast<void*>(descriptor.createEntry), module->symbol("getPlugin"));
    EXPECT_EQ(reinterpret_cast<void*>(descriptor.releaseEntry), module->symbol("deleteMe"));
}

}  // namespace

namespace {

// One module file gives one plugin instance per process, so a second session of it is refused.
TEST(ModuleLoading, TheSameModuleIsNotLoadedTwice) {
    auto first = korvel::core::loadModule(korvel::test::pluginModulePath());
    ASSERT_TRUE(first) << first.error();
    auto second = korvel::core::loadModule(korvel::test::pluginModulePath());
    // While the first load is alive, a second load of the same file fails with an error that says
    // so.
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().find("already loaded in this host"), std::string::npos) << second.error();
    // Resetting the LoadedModule unloads it, after which the same file loads again.
    first.value().reset();
    EXPECT_TRUE(korvel::core::loadModule(korvel::test::pluginModulePath()));
}

}  // namespace
