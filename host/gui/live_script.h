// Steps that drive the interactive window without a person: for tests and screenshots.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/result.h"

namespace korvel::host {

struct LiveStep {
    enum class Kind { Frames, Event, Screenshot, Quit };
    Kind kind = Kind::Frames;
    int frames = 0;                    // Frames: how many to run
    std::string eventPath;             // Event: the game function to fire
    std::filesystem::path screenshot;  // Screenshot: the PNG to write
};

// "frames:N", "event:ALIAS-OR-PATH", "screenshot:FILE.png", "quit".
Result<LiveStep> parseLiveStep(std::string_view text);

}  // namespace korvel::host
