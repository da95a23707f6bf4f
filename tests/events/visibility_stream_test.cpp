// Long seeded streams of events, switch writes and frames against an independent model of n.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/events/event_test_support.h"

namespace {

using namespace korvel::test;

// Switch texts a host could hold, with how each reads as a switch.
struct SwitchText {
    // The text exactly as written into the setting.
    const char* text;
    // How that text reads as a switch: any nonzero number is true, while zero, non-numbers and the
    // empty text are false.
    bool value;
};
// Eight entries, matching the pick(8) that indexes them.
constexpr SwitchText kSwitchTexts[] = {{"1", true},   {"0", false},   {"2", true},    {"-1", true},
                                       {"0.5", true}, {"0.0", false}, {"abc", false}, {"", false}};

// The number of registrations the host should hold, following the visibility rules.
class VisibilityModel {
public:
    void setEnabled(bool value) { enabled_ = value; }
    void setAlwaysOn(bool value) { alwaysOn_ = value; }
    bool enabled() const { return enabled_; }
    int registrations() const { return n_; }

    // Applies one event; returns its effect on the registrations.
    Effect apply(Handler handler) {
        // The switches are the model's own, so the effect follows what the host holds at the
        // moment of the event, not at the last frame.
        const Effect effect = effectOf(handler, switchesOf(enabled_, alwaysOn_));
        if (effect == Effect::Add) ++n_;
        // Clear drops every stacked registration at once, however many there were.
        if (effect == Effect::Clear) n_ = 0;
        return effect;
    }

private:
    // Matches a fresh harness: enabled, not always on, nothing registered.
    bool enabled_ = true;
    bool alwaysOn_ = false;
    int n_ = 0;
};

void runStream(std::uint32_t seed, int steps) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Gives a value in [0, count); one seed always gives the same stream, so a failing seed can be
    // rerun alone.
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<std::uint32_t>(count)); };

    PluginHarness harness;
    VisibilityModel model;
    bool online = false;
    for (int step = 0; step < steps; ++step) {
        harness.trace().clear();
        // Six kinds in ten fire an event; 6 and 7 write a switch, 8 toggles online and 9 draws a
        // frame.
        const int kind = pick(10);
        std::string action;
        if (kind < 6) {
            const HookedEvent& event = kHookedEvents[pick(7)];
            // Firing by full path or by alias must reach the same handler.
            const bool byPath = pick(2) == 0;
            action = byPath ? event.path : event.alias;
            harness.fire(action);
            const Effect effect = model.apply(event.handler);
            SCOPED_TRACE("step " + std::to_string(step) + ": " + action);
            EXPECT_EQ(countEntries(harness, "RegisterDrawable"), effect == Effect::Add ? 1 : 0);
            EXPECT_EQ(countEntries(harness, "UnregisterDrawables"), effect == Effect::Clear ? 1 : 0);
            // With E false the handler must not read A at all.
            if (!model.enabled()) {
                EXPECT_EQ(countEntries(harness, "getCvar kr_alwaysOn"), 0);
            }
        } else if (kind == 6) {
            const SwitchText& text = kSwitchTexts[pick(8)];
            action = std::string("kr_enableBool = \"") + text.text + "\"";
            harness.setSetting("kr_enableBool", text.text);
            model.setEnabled(text.value);
        } else if (kind == 7) {
            const SwitchText& text = kSwitchTexts[pick(8)];
            action = std::string("kr_alwaysOn = \"") + text.text + "\"";
            harness.setSetting("kr_alwaysOn", text.text);
            model.setAlwaysOn(text.value);
        } else if (kind == 8) {
            // Going online or offline changes only what a frame draws, never the registration
            // count.
            online = !online;
            action = online ? "online" : "offline";
            harness.setOnline(online);
        } else {
            action = "frame";
            const auto calls = harness.frame();
            long titles = 0;
            for (const auto& call : calls)
                titles += call.kind == korvel::canvas::DrawCall::Kind::Text && call.text == "Korvel Rating";
            // Offline, a frame draws no title even with registrations held.
            EXPECT_EQ(titles, online ? model.registrations() : 0);
            // Each registration asks IsInOnlineGame once per frame, online or not.
            EXPECT_EQ(countEntries(harness, "IsInOnlineGame"), model.registrations());
        }
        // A switch write alone never shows or hides anything.
        ASSERT_EQ(harness.drawables(), static_cast<std::size_t>(model.registrations()))
            << "after step " << step << ": " << action;
    }
}

TEST(VisibilityStream, SeededStreamsFollowTheModel) {
    // 24 seeds of 400 steps each.
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        runStream(seed, 400);
        // Stops at the first failing seed so later seeds do not bury its messages.
        if (HasFatalFailure() || HasNonfatalFailure()) return;  // the seed is in the failure's trace
    }
}

}  // namespace
