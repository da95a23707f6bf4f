// Scripted steps of the interactive window: what parses, and the errors for what does not.
#include <gtest/gtest.h>

#include "host/gui/live_script.h"

namespace {

using korvel::gui::LiveStep;
using korvel::gui::parseLiveStep;

// A step is "kind:argument", or a bare word for quit and status. The argument keeps everything
// after the colon, so a screenshot path keeps its space.
TEST(LiveScript, StepsParse) {
    const auto frames = parseLiveStep("frames:12");
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames.value().kind, LiveStep::Kind::Frames);
    EXPECT_EQ(frames.value().frames, 12);

    // "match-ended" is a known alias expanded to a full function path. Text starting with
    // "Function " is kept as given.
    const auto alias = parseLiveStep("event:match-ended");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias.value().eventPath, "Function TAGame.GameEvent_Soccar_TA.EventMatchEnded");
    const auto path = parseLiveStep("event:Function Some.Other.Path");
    ASSERT_TRUE(path);
    EXPECT_EQ(path.value().eventPath, "Function Some.Other.Path");

    const auto shot = parseLiveStep("screenshot:out/a b.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot.value().screenshot, "out/a b.png");
    EXPECT_EQ(parseLiveStep("quit").value().kind, LiveStep::Kind::Quit);
    EXPECT_EQ(parseLiveStep("status").value().kind, LiveStep::Kind::Status);
    const auto draws = parseLiveStep("draws:out/frame.txt");
    ASSERT_TRUE(draws);
    EXPECT_EQ(draws.value().kind, LiveStep::Kind::Draws);
    EXPECT_EQ(draws.value().draws, "out/frame.txt");
    const auto key = parseLiveStep("key:F1");
    ASSERT_TRUE(key);
    EXPECT_EQ(key.value().kind, LiveStep::Kind::Key);
    EXPECT_EQ(key.value().keyCode, 0x4000003A);  // SDLK_F1 as SDL's headers define it
    // A click takes exactly two non-negative whole numbers separated by one comma.
    const auto click = parseLiveStep("click:302,49");
    ASSERT_TRUE(click);
    EXPECT_EQ(click.value().kind, LiveStep::Kind::Click);
    EXPECT_EQ(click.value().x, 302);
    EXPECT_EQ(click.value().y, 49);
}

// Each rejected step must be named in its error, quoted whole in double quotes, and the error must
// contain the case's message.
TEST(LiveScript, BadStepsNameThemselves) {
    const std::pair<const char*, const char*> cases[] = {
        {"frames:0", "frames takes a whole number"},
        {"frames:x", "frames takes a whole number"},
        {"event:kickoff", "unknown event; known: scoreboard-opened"},
        {"jump:3", "unknown step"},
        {"screenshot:", "expected frames:N"},
        {"draws:", "expected frames:N"},
        {"key:Hyper9", "unknown key"},
        {"click:302", "click takes X,Y"},
        {"click:302,", "click takes X,Y"},
        {"click:-1,49", "click takes X,Y"},
        {"click:302,49,1", "click takes X,Y"},
    };
    // The message texts are matched as substrings, so an error may say more than the table lists.
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        const auto step = parseLiveStep(text);
        ASSERT_FALSE(step);
        // Quoting the step lets a user running several --script steps see which one failed.
        EXPECT_NE(step.error().find(std::string("\"") + text + "\""), std::string::npos) << step.error();
        EXPECT_NE(step.error().find(message), std::string::npos) << step.error();
    }
}

}  // namespace
