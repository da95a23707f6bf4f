// Scripted steps of the interactive window: what parses, and the errors for what does not.
#include <gtest/gtest.h>

#include "host/gui/live_script.h"

namespace {

using korvel::host::LiveStep;
using korvel::host::parseLiveStep;

// parseLiveStep returns an expected-style result: it tests true when the text parsed, and value()
// then holds the step, whose kind decides which field is filled. Each step is written
// "name:argument", except quit, which stands alone.
TEST(LiveScript, StepsParse) {
    const auto frames = parseLiveStep("frames:12");
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames.value().kind, LiveStep::Kind::Frames);
    EXPECT_EQ(frames.value().frames, 12);

    // A short event name is expanded to the game's full event path. A full "Function ..." path, as
    // on the next lines, is kept exactly as written.
    const auto alias = parseLiveStep("event:match-ended");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias.value().eventPath, "Function TAGame.GameEvent_Soccar_TA.EventMatchEnded");
    const auto path = parseLiveStep("event:Function Some.Other.Path");
    ASSERT_TRUE(path);
    EXPECT_EQ(path.value().eventPath, "Function Some.Other.Path");

    // The screenshot path is kept whole, including its space.
    const auto shot = parseLiveStep("screenshot:out/a b.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot.value().screenshot, "out/a b.png");
    EXPECT_EQ(parseLiveStep("quit").value().kind, LiveStep::Kind::Quit);
}

// Every rejected step must quote its own text in double quotes and also give a reason. For an
// unknown event, the reason lists the known names, which include scoreboard-opened. An empty
// screenshot path gets a message containing the usage form frames:N.
TEST(LiveScript, BadStepsNameThemselves) {
    const std::pair<const char*, const char*> cases[] = {
        {"frames:0", "frames takes a whole number"},
        {"frames:x", "frames takes a whole number"},
        {"event:kickoff", "unknown event; known: scoreboard-opened"},
        {"jump:3", "unknown step"},
        {"screenshot:", "expected frames:N"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        const auto step = parseLiveStep(text);
        ASSERT_FALSE(step);
        EXPECT_NE(step.error().find(std::string("\"") + text + "\""), std::string::npos) << step.error();
        EXPECT_NE(step.error().find(message), std::string::npos) << step.error();
    }
}

}  // namespace
