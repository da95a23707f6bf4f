// A thousand load/unload cycles in one process: no growth of open files or mappings, and (in the
// sanitizer build) no leak.
#include <gtest/gtest.h>

#include "host/canvas/recording_canvas.h"
#include "host/check/process_resources.h"
#include "host/core/game_events.h"
#include "host/core/host_state.h"
#include "host/session/plugin_session.h"
#include "tests/support/test_paths.h"

namespace {

using korvel::check::fileMappingCount;
using korvel::check::kAnonymousMappingsGrow;
using korvel::check::mappingCount;
using korvel::check::openFileCount;

void oneCycle(korvel::core::HostState& host) {
    auto started = korvel::session::PluginSession::start(host, korvel::test::pluginModulePath());
    ASSERT_TRUE(started) << started.error();
    auto& session = **started;
    session.fireEvent(*korvel::core::resolveGameEvent("match-ended"));
    korvel::canvas::RecordingCanvas canvas(Vector2{1920, 1080});
    session.drawFrame(canvas);
    ASSERT_FALSE(canvas.calls().empty());
    session.stop();
    ASSERT_EQ(session.game().drawableCount(), 0U);
}

TEST(LoadCycles, AThousandLoadsAndUnloadsLeaveNothingBehind) {
    korvel::core::HostState host;
    host.match().setOnline(true);
    host.match().setPlayers({{"Alpha", 0, 1, 0, 0, 2}, {"Bravo", 1, 0, 1, 1, 1}});
    // The first cycle may map what the loader keeps for good (the module's dependencies).
    oneCycle(host);
    const auto files = openFileCount();
    const auto mappings = mappingCount();
    const auto fileMappings = fileMappingCount();
    for (int cycle = 1; cycle < 1000 && !testing::Test::HasFatalFailure(); ++cycle) oneCycle(host);
    EXPECT_EQ(openFileCount(), files);
    EXPECT_EQ(fileMappingCount(), fileMappings);  // the module is gone each time, nothing else loaded
    if (!kAnonymousMappingsGrow) {
        EXPECT_EQ(mappingCount(), mappings);
    }
    // The settings were registered a thousand times and are still the defaults.
    EXPECT_EQ(host.settings().find("kr_bgOpacity")->intValue, 173);
}

}  // namespace
