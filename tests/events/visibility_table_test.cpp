// What each hooked event does to the number of render registrations, by the switches as read: every
// event, switch setting and count against the rules, and stories of showing and hiding written out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/events/event_test_support.h"

namespace {

using namespace korvel::test;

// Brings the host to exactly `count` registrations, whatever it held.
void registerTimes(PluginHarness& harness, int count) {
    // Under these switches loading-screen clears every registration and each scoreboard-opened
    // adds one, so any earlier count is replaced by exactly `count`.
    setSwitches(harness, Switches::Scoreboard);
    harness.fire("loading-screen");
    for (int i = 0; i < count; ++i) harness.fire("scoreboard-opened");
    // An ASSERT in a void helper returns only from the helper; the calling test goes on.
    ASSERT_EQ(harness.drawables(), static_cast<std::size_t>(count));
}

TEST(VisibilityTable, EveryEventUnderEverySwitchSettingAndCount) {
    PluginHarness harness;
    int cases = 0;
    for (const auto& event : kHookedEvents) {
        for (const Switches switches : kAllSwitches) {
            // Counts 0, 1 and 2 show that Add stacks on what is there and that Clear removes more
            // than one.
            for (int before = 0; before <= 2; ++before) {
                SCOPED_TRACE(std::string(event.alias) + ", " + switchesName(switches) + ", n before " +
                             std::to_string(before));
                // The same harness serves every case; this call resets it and leaves Scoreboard
                // switches, which the next line then replaces.
                registerTimes(harness, before);
                setSwitches(harness, switches);
                // Cleared so that only the event's own calls are counted.
                harness.trace().clear();
                harness.fire(event.alias);

                const Effect effect = effectOf(event.handler, switches);
                // For example scoreboard-opened under "E true, A false" with two before gives 3,
                // and exit-to-main-menu under "E true, A true" gives 0.
                const int after = effect == Effect::Add ? before + 1 : effect == Effect::Clear ? 0 : before;
                EXPECT_EQ(harness.drawables(), static_cast<std::size_t>(after));
                EXPECT_EQ(countEntries(harness, "RegisterDrawable"), effect == Effect::Add ? 1 : 0);
                // Removal is asked for even when nothing is registered.
                EXPECT_EQ(countEntries(harness, "UnregisterDrawables"), effect == Effect::Clear ? 1 : 0);
                // titlesDrawn puts the harness online and draws one frame.
                EXPECT_EQ(titlesDrawn(harness), after) << "each registration draws once per frame";
                ++cases;
            }
        }
    }
    // 7 events by 4 switch settings by 3 counts, 84 cases.
    EXPECT_EQ(cases, 7 * 4 * 3);
}

TEST(VisibilityTable, NothingIsRegisteredRightAfterLoad) {
    for (const char* alwaysOn : {"0", "1"}) {
        SCOPED_TRACE(std::string("kr_alwaysOn ") + alwaysOn);
        // Built with kr_alwaysOn preset, so even always-on must not register anything at load.
        PluginHarness harness(std::vector<std::pair<std::string, std::string>>{{"kr_alwaysOn", alwaysOn}});
        EXPECT_EQ(harness.drawables(), 0U);
        EXPECT_EQ(countEntries(harness, "RegisterDrawable"), 0);
        // Loaded in the middle of an online game: nothing shows until a registering event.
        EXPECT_EQ(titlesDrawn(harness), 0);
    }
}

// The visibility stories: a step is an event alias or a switch write ("E=0", "A=1"), each with n after it.
struct Step {
    // An event alias, a function path, or "E=" or "A=" followed by the text to write.
    const char* action;
    // Registrations expected right after this step.
    int n;
};

struct Story {
    const char* name;
    std::vector<Step> steps;
};

TEST(VisibilityTable, StoriesOfShowingAndHiding) {
    // In "disabled while shown", nothing changes while E is 0, and once E is 1 again
    // scoreboard-closed clears the one registration left from match-ended.
    const Story stories[] = {
        {"scoreboard opened then closed", {{"scoreboard-opened", 1}, {"scoreboard-closed", 0}}},
        {"match end, scoreboard, close", {{"match-ended", 1}, {"scoreboard-opened", 2}, {"scoreboard-closed", 0}}},
        {"match end then exit", {{"match-ended", 1}, {"exit-to-main-menu", 0}}},
        {"always on: start to leave",
         {{"A=1", 0},
          {"game-started", 1},
          {"scoreboard-opened", 1},
          {"scoreboard-closed", 1},
          {"match-ended", 1},
          {"freeplay-map", 0},
          {"game-started", 1},
          {"exit-to-main-menu", 0},
          {"game-started", 1},
          {"loading-screen", 0}}},
        {"a game start removes", {{"match-ended", 1}, {"game-started", 0}}},
        {"disabled while shown",
         {{"match-ended", 1},
          {"E=0", 1},
          {"scoreboard-closed", 1},
          {"game-started", 1},
          {"loading-screen", 1},
          {"match-ended", 1},
          {"E=1", 1},
          {"scoreboard-closed", 0}}},
        {"always on set mid-game", {{"A=1", 0}, {"scoreboard-opened", 0}, {"match-ended", 0}, {"game-started", 1}}},
        {"always on cleared while shown",
         {{"A=1", 0}, {"game-started", 1}, {"A=0", 1}, {"scoreboard-opened", 2}, {"scoreboard-closed", 0}}},
        {"enabled while hidden",
         {{"E=0", 0}, {"match-ended", 0}, {"E=1", 0}, {"scoreboard-closed", 0}, {"match-ended", 1}}},
        {"an unhooked function does nothing",
         {{"match-ended", 1}, {"Function TAGame.GameEvent_Soccar_TA.EventMatchStarted", 1}}},
    };
    // Each story starts from a fresh harness: enabled, not always on, nothing registered.
    for (const auto& story : stories) {
        SCOPED_TRACE(story.name);
        PluginHarness harness;
        for (std::size_t i = 0; i < story.steps.size(); ++i) {
            const Step& step = story.steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + ": " + step.action);
            const std::string action = step.action;
            if (action.starts_with("E=")) {
                // Whatever follows "E=" is written verbatim as the setting's text.
                harness.setSetting("kr_enableBool", action.substr(2));
            } else if (action.starts_with("A=")) {
                harness.setSetting("kr_alwaysOn", action.substr(2));
            } else {
                // Anything else is fired as an alias or a raw path; an unhooked path, as in the
                // last story, changes nothing.
                harness.fire(action);
            }
            EXPECT_EQ(harness.drawables(), static_cast<std::size_t>(step.n));
        }
    }
}

}  // namespace
