// The exact SDK calls of hooking, unhooking and each handler, from the host's call trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/events/event_test_support.h"

namespace {

using namespace korvel::test;
using Calls = std::vector<std::string>;

Calls operator+(Calls left, const Calls& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Reading E alone: the only read while kr_enableBool is false, and all that onGameLeave reads.
const Calls kReadEnable{"getCvar kr_enableBool", "getBoolValue kr_enableBool", "release CVarWrapper kr_enableBool"};
// Reading E, then A; both handles released, kr_alwaysOn's first, before any drawable call.
const Calls kReadBoth{
    "getCvar kr_enableBool",    "getBoolValue kr_enableBool",      "getCvar kr_alwaysOn",
    "getBoolValue kr_alwaysOn", "release CVarWrapper kr_alwaysOn", "release CVarWrapper kr_enableBool"};
const Calls kRegister{"RegisterDrawable"};
const Calls kRemove{"UnregisterDrawables"};

// The reads a handler makes, then the drawable call its visibility rule asks for.
Calls expectedCalls(Handler handler, Switches switches) {
    Calls reads;
    if (!enabledIn(switches)) {
        // onGameStart reads the switches a second time when the first read did not register.
        reads = handler == Handler::GameStart ? kReadEnable + kReadEnable : kReadEnable;
    } else if (handler == Handler::GameLeave) {
        reads = kReadEnable;
    } else if (handler == Handler::GameStart && !alwaysOnIn(switches)) {
        reads = kReadBoth + kReadBoth;
    } else {
        reads = kReadBoth;
    }
    const Effect effect = effectOf(handler, switches);
    return effect == Effect::Add ? reads + kRegister : effect == Effect::Clear ? reads + kRemove : reads;
}

TEST(HookCallOrder, EachHandlerMakesExactlyTheseCalls) {
    PluginHarness harness;
    for (const auto& event : kHookedEvents) {
        for (const Switches switches : kAllSwitches) {
            SCOPED_TRACE(std::string(event.alias) + ", " + switchesName(switches));
            setSwitches(harness, switches);
            harness.trace().clear();
            harness.fire(event.path);
            EXPECT_EQ(harness.trace().entries(), expectedCalls(event.handler, switches));
        }
    }
}

// The HookEvent calls themselves, in order among the registrations, are the setting registration test's.
TEST(HookCallOrder, OnLoadLeavesTheSevenPathsHookedInTableOrder) {
    PluginHarness harness;
    Calls expectedPaths;
    for (const auto& event : kHookedEvents) expectedPaths.push_back(event.path);
    EXPECT_EQ(harness.session().game().hookedPaths(), expectedPaths);
    EXPECT_TRUE(harness.trace().matching("RegisterDrawable").empty()) << "onLoad registers no drawable";

    // Each path reaches exactly one callable.
    for (const auto& event : kHookedEvents) {
        SCOPED_TRACE(event.alias);
        EXPECT_EQ(harness.session().fireEvent(event.path), 1);
    }
}

TEST(HookCallOrder, OnUnloadUnhooksInTableOrderAndReadsNothing) {
    // With the overlay registered twice: onUnload still leaves the drawables to the host.
    PluginHarness harness;
    harness.fire("match-ended");
    harness.fire("scoreboard-opened");
    harness.trace().clear();
    harness.session().stop();
    Calls expected;
    for (const auto& event : kHookedEvents) expected.push_back(std::string("UnhookEvent ") + event.path);
    EXPECT_EQ(harness.trace().entries(), expected);
    EXPECT_EQ(harness.session().game().hookCount(), 0U);
}

}  // namespace
