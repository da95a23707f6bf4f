// The plugin base compiled into modules: empty handles, sharing, taking over, and release order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/host_state.h"
#include "host/core/module_game.h"
#include "pluginsdk/bakkesmod_plugin.h"

namespace {

using BakkesMod::Plugin::BakkesModPlugin;

class PluginBase : public ::testing::Test {
protected:
    std::shared_ptr<CVarManagerWrapper> tracedManager(std::string name) {
        // The name is captured by value so each handle logs its own label; `this` is captured too,
        // so every traced handle must be released before the fixture.
        return std::shared_ptr<CVarManagerWrapper>(new CVarManagerWrapper(host), [this, name](auto* p) {
            releases.push_back(name);
            delete p;
        });
    }
    std::shared_ptr<GameWrapper> tracedGame(std::string name) {
        return std::shared_ptr<GameWrapper>(new GameWrapper(game), [this, name](auto* p) {
            releases.push_back(name);
            delete p;
        });
    }

    korvel::core::HostState host;
    korvel::core::ModuleGame game{host};
    std::vector<std::string> releases;
};

TEST_F(PluginBase, StartsEmptyAndItsOperationsDoNothing) {
    BakkesModPlugin plugin;
    EXPECT_EQ(plugin.variableManager, nullptr);
    EXPECT_EQ(plugin.gameHost, nullptr);
    // With both handles null, the base's onLoad and onUnload must run without using them.
    plugin.onLoad();
    plugin.onUnload();
    EXPECT_EQ(plugin.variableManager, nullptr);
    EXPECT_EQ(plugin.gameHost, nullptr);

    // Given a host, the base's onLoad and onUnload still hook, register and read nothing.
    plugin.variableManager = std::make_shared<CVarManagerWrapper>(host);
    plugin.gameHost = std::make_shared<GameWrapper>(game);
    // Tracing is switched on before the calls, so the empty trace check covers anything they read.
    host.trace().setEnabled(true);
    plugin.onLoad();
    plugin.onUnload();
    EXPECT_EQ(game.hookCount(), 0U);
    EXPECT_EQ(game.drawableCount(), 0U);
    EXPECT_TRUE(host.settings().all().empty());
    EXPECT_TRUE(host.trace().entries().empty());
}

TEST_F(PluginBase, DestructionReleasesGameHostFirst) {
    {
        BakkesModPlugin plugin;
        plugin.variableManager = tracedManager("variableManager");
        plugin.gameHost = tracedGame("gameHost");
    }
    EXPECT_EQ(releases, (std::vector<std::string>{"gameHost", "variableManager"}));
}

TEST_F(PluginBase, CopiesShareAndMovesTakeOver) {
    BakkesModPlugin source;
    source.variableManager = tracedManager("m");
    source.gameHost = tracedGame("g");

    BakkesModPlugin copy(source);
    EXPECT_EQ(copy.variableManager, source.variableManager);
    // The copy shares the same handles, so each is owned twice (source and copy).
    EXPECT_EQ(copy.gameHost.use_count(), 2);

    // Moving hands both handles to `moved` and leaves `copy` empty; nothing is released because
    // `source` still holds them.
    BakkesModPlugin moved(std::move(copy));
    EXPECT_EQ(copy.variableManager, nullptr);
    EXPECT_EQ(copy.gameHost, nullptr);
    EXPECT_EQ(moved.gameHost, source.gameHost);
    EXPECT_TRUE(releases.empty());
}

TEST_F(PluginBase, AssignmentReplacesVariableManagerFirst) {
    BakkesModPlugin target;
    target.variableManager = tracedManager("old manager");
    target.gameHost = tracedGame("old game");
    BakkesModPlugin source;
    source.variableManager = tracedManager("new manager");
    source.gameHost = tracedGame("new game");

    // Move assignment releases the target's previous handles, manager before game, and leaves the
    // source empty.
    target = std::move(source);
    EXPECT_EQ(releases, (std::vector<std::string>{"old manager", "old game"}));
    EXPECT_EQ(source.variableManager, nullptr);

    BakkesModPlugin other;
    other.variableManager = tracedManager("other manager");
    other.gameHost = tracedGame("other game");
    releases.clear();
    // Copy assignment releases `other`'s previous handles in the same order; afterwards `target`
    // and `other` share each handle, giving a use_count of 2.
    other = target;
    EXPECT_EQ(releases, (std::vector<std::string>{"other manager", "other game"}));
    EXPECT_EQ(other.gameHost.use_count(), 2);
}

}  // namespace
