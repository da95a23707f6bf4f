// Steps that drive the interactive window without a person: for tests and screenshots.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/result.h"

namespace korvel::gui {

struct LiveStep {
    enum class Kind { Frames, Event, Screenshot, Draws, Key, Hold, Release, Click, Status, Until, Quit };
    Kind kind = Kind::Frames;
    int frames = 0;                    // Frames: how many to run
    std::string eventPath;             // Event: the game function to fire
    std::string eventAlias;            // Until: the game event the live feed is to fire first
    std::filesystem::path screenshot;  // Screenshot: the PNG to write
    std::filesystem::path draws;       // Draws: the text file for what the last frame drew
    int keyCode = 0;                   // Key: the SDL key pressed and released; Hold, Release: held down, let go
    int x = 0;                         // Click: window pixels from the left
    int y = 0;                         // Click: window pixels from the top
};

// "frames:N", "event:ALIAS-OR-PATH", "screenshot:FILE.png", "draws:FILE.txt", "key:NAME" (as SDL names
// keys: F1, H, Escape), "click:X,Y" (the left button pressed for a frame and released for one, at window
// pixels), "hold:NAME" and "release:NAME" (a key held down, then let go: hold:Tab opens the scoreboard
// with a live feed), "until:EVENT" (frames run until the live feed fires the game event EVENT, an
// alias), "status" (prints the status line), "quit".
Result<LiveStep> parseLiveStep(std::string_view text);

}  // namespace korvel::gui
