// Parsing of the interactive window's scripted steps.
#include "host/gui/live_script.h"

#include <SDL.h>

#include <charconv>
#include <string>

#include "host/base/terminal_text.h"
#include "host/base/whole_number.h"
#include "host/core/game_events.h"

namespace korvel::gui {

namespace {

// Shown for a step missing its argument and for an unknown verb.
constexpr const char* kExpected =
    "expected frames:N, event:NAME, screenshot:FILE, draws:FILE, key:NAME, hold:NAME, release:NAME, click:X,Y, "
    "until:EVENT, status or quit";

// Aliases joined by ", " in kGameEvents order, for error messages.
std::string knownAliases() {
    std::string known;
    for (const auto& event : core::kGameEvents) known += (known.empty() ? "" : ", ") + std::string(event.alias);
    return known;
}

}  // namespace

// The verb is the text before the first colon. Without a colon, the whole text is the verb and the
// argument is empty. For example, "click:12,34" gives verb click and argument "12,34".
Result<LiveStep> parseLiveStep(std::string_view text) {
    const auto colon = text.find(':');
    const std::string_view verb = text.substr(0, colon);
    const std::string_view argument = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    // Every error quotes the step as given, passed through terminalText.
    const auto bad = [&](const std::string& why) {
        return Error{"script step " + base::terminalText(text, true) + ": " + why};
    };
    LiveStep step;
    // quit and status ignore any argument, so "quit:now" still quits.
    if (verb == "quit" || verb == "status") {
        step.kind = verb == "quit" ? LiveStep::Kind::Quit : LiveStep::Kind::Status;
        return step;
    }
    // Every other verb needs an argument, so "frames" and "frames:" fail here, as does an unknown
    // verb without one.
    if (argument.empty()) return bad(kExpected);
    if (verb == "frames") {
        step.kind = LiveStep::Kind::Frames;
        // from_chars must consume the whole argument, so "10x", " 10" and "+5" are rejected.
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), step.frames);
        if (error != std::errc{} || end != argument.data() + argument.size() || step.frames < 1 ||
            step.frames > 100000) {
            return bad("frames takes a whole number from 1 to 100000");
        }
        return step;
    }
    if (verb == "event") {
        // resolveGameEvent takes an alias or a path, as the error text says.
        const auto path = core::resolveGameEvent(argument);
        if (!path) {
            return bad("unknown event; known: " + knownAliases() + ", or a path starting with \"Function \"");
        }
        step.kind = LiveStep::Kind::Event;
        step.eventPath = std::string(*path);
        return step;
    }
    if (verb == "screenshot") {
        step.kind = LiveStep::Kind::Screenshot;
        // The file is only named here; it is written when the step runs.
        step.screenshot = std::filesystem::path(argument);
        return step;
    }
    if (verb == "draws") {
        step.kind = LiveStep::Kind::Draws;
        step.draws = std::filesystem::path(argument);
        return step;
    }
    if (verb == "until") {
        // A path that resolves is still refused: until waits on aliases only.
        if (!core::resolveGameEvent(argument) || argument.starts_with("Function ")) {
            return bad("until takes an event's alias: " + knownAliases());
        }
        step.kind = LiveStep::Kind::Until;
        step.eventAlias = std::string(argument);
        return step;
    }
    if (verb == "key" || verb == "hold" || verb == "release") {
        step.kind = verb == "key"    ? LiveStep::Kind::Key
                    : verb == "hold" ? LiveStep::Kind::Hold
                                     : LiveStep::Kind::Release;
        // SDL_GetKeyFromName needs a NUL-terminated name, hence the copy.
        step.keyCode = SDL_GetKeyFromName(std::string(argument).c_str());
        if (step.keyCode == SDLK_UNKNOWN) return bad("unknown key; keys are named as SDL names them: F1, H, Escape");
        return step;
    }
    if (verb == "click") {
        const auto comma = argument.find(',');
        const auto x = base::parseWholeNumber<int>(argument.substr(0, comma), 0, 16384);
        const auto y =
            comma == std::string_view::npos ? x : base::parseWholeNumber<int>(argument.substr(comma + 1), 0, 16384);
        if (comma == std::string_view::npos || !x || !y)
            return bad("click takes X,Y: whole window pixels from 0 to 16384");
        step.kind = LiveStep::Kind::Click;
        step.x = *x;
        step.y = *y;
        return step;
    }
    // Any other verb with an argument ends up here.
    return bad(std::string("unknown step; ") + kExpected);
}

}  // namespace korvel::gui
