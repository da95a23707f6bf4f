// A host call that throws inside an event handler, render or the settings panel: every handle the
// module took is released, latest first, and the exception passes on to the host unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/call_trace.h"
#include "tests/panel/panel_fixture.h"

namespace korvel::test {
namespace {

using Texts = std::vector<std::string>;

struct HostCallFailed : std::runtime_error {
    HostCallFailed() : std::runtime_error("host call failed") {}
};

// Makes the host call that records `entry` throw, once.
void failOnce(core::CallTrace& trace, std::string entry) {
    trace.setObserver([entry, armed = true](const std::string& recorded) mutable {
        if (!armed || recorded != entry) return;
        armed = false;
        throw HostCallFailed();
    });
}

// The trace from the failing call on.
Texts fromEntry(const Texts& entries, const std::string& first) {
    const auto at = std::find(entries.begin(), entries.end(), first);
    return Texts(at, entries.end());
}

struct Case {
    const char* fault;    // what would go wrong if the handles were not released
    const char* failing;  // the trace entry whose call throws
    Texts after;          // the trace from that entry to the end
};

TEST(ThrowingHostCall, AnEventHandlerReleasesBothSwitchesAndTheHookPassesTheExceptionOn) {
    const Case cases[] = {
        {"enable switch kept after its read threw",
         "getBoolValue kr_enableBool",
         {"getBoolValue kr_enableBool", "release CVarWrapper kr_enableBool"}},
        {"both switches kept after the second lookup threw",
         "getCvar kr_alwaysOn",
         {"getCvar kr_alwaysOn", "release CVarWrapper kr_enableBool"}},
        {"switches kept, or released out of order, after the second read threw",
         "getBoolValue kr_alwaysOn",
         {"getBoolValue kr_alwaysOn", "release CVarWrapper kr_alwaysOn", "release CVarWrapper kr_enableBool"}},
        {"drawable half registered when registering threw", "RegisterDrawable", {"RegisterDrawable"}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.fault);
        PluginHarness harness;
        harness.setOnline(true);
        harness.trace().clear();
        failOnce(harness.trace(), item.failing);
        EXPECT_THROW(harness.fire("scoreboard-opened"), HostCallFailed);
        EXPECT_EQ(fromEntry(harness.trace().entries(), item.failing), item.after);
        EXPECT_EQ(harness.drawables(), 0U);
        // The module goes on as before: the next event shows the overlay.
        harness.fire("scoreboard-opened");
        EXPECT_EQ(harness.drawables(), 1U);
    }
}

TEST(ThrowingHostCall, RenderReleasesTheArrayAndTheNameAndTheFramePassesTheExceptionOn) {
    const Case cases[] = {
        {"setting kept after its read threw, array kept",
         "getFloatValue kr_bgY",
         {"getFloatValue kr_bgY", "release CVarWrapper kr_bgY", "release ArrayWrapper"}},
        {"array kept after a player lookup threw", "Get 1", {"Get 1", "release ArrayWrapper"}},
        {"name and array kept after reading the name threw",
         "ToString",
         {"ToString", "release UnrealStringWrapper", "release ArrayWrapper"}},
        {"array kept after drawing a row threw",
         "DrawString \"Bravo: 41.33\" 1.5 1.5",
         {"DrawString \"Bravo: 41.33\" 1.5 1.5", "release ArrayWrapper"}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.fault);
        PluginHarness harness;
        harness.setOnline(true);
        harness.setPlayers({core::Player{"Alpha", 0}, core::Player{"Bravo", 1}});
        harness.fire("match-ended");
        harness.trace().clear();
        failOnce(harness.trace(), item.failing);
        EXPECT_THROW(harness.frame(), HostCallFailed);
        EXPECT_EQ(fromEntry(harness.trace().entries(), item.failing), item.after);
        // The next frame draws the whole overlay again.
        Texts texts;
        for (const canvas::DrawCall& call : harness.frame()) {
            if (call.kind == canvas::DrawCall::Kind::Text) texts.push_back(call.text);
        }
        EXPECT_EQ(texts, (Texts{"Korvel Rating", "Alpha: 41.33", "Bravo: 41.33"}));
    }
}

TEST(ThrowingHostCall, ThePanelReleasesEveryHeldSettingLatestFirstAndTheWindowPassesTheExceptionOn) {
    const Case cases[] = {
        {"first setting kept after its check threw",
         "operator bool kr_enableBool",
         {"operator bool kr_enableBool", "release CVarWrapper kr_enableBool"}},
        {"held settings kept, or released out of order, after a read threw",
         "getIntValue kr_bgWidth",
         {"getIntValue kr_bgWidth", "release CVarWrapper kr_bgWidth", "release CVarWrapper kr_bgOpacity",
          "release CVarWrapper kr_alwaysOn", "release CVarWrapper kr_enableBool"}},
        {"all seven kept after the last read threw",
         "getFloatValue kr_bgY",
         {"getFloatValue kr_bgY", "release CVarWrapper kr_bgY", "release CVarWrapper kr_bgX",
          "release CVarWrapper kr_bgHeight", "release CVarWrapper kr_bgWidth", "release CVarWrapper kr_bgOpacity",
          "release CVarWrapper kr_alwaysOn", "release CVarWrapper kr_enableBool"}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.fault);
        PanelHost host;
        host.window().frame();
        host.trace().clear();
        failOnce(host.trace(), item.failing);
        EXPECT_THROW(host.window().frame(), HostCallFailed);
        EXPECT_EQ(fromEntry(host.trace().entries(), item.failing), item.after);
        // The window's next frame shows the whole panel.
        host.window().frame();
        EXPECT_EQ(host.window().labels().size(), 7U);
    }
}

}  // namespace
}  // namespace korvel::test
