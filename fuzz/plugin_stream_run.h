// One fuzz input as a stream of host actions against a started plugin session, shared by the fuzz
// targets that load the module once and once per input, and by the test that compares them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/check/panel_frames.h"
#include "host/core/module_loader.h"

namespace korvel::fuzz {

// What the host saw of one stream; two runs of one input from the same state see the same.
struct StreamOutcome {
    std::uint64_t draws = 0;               // digest of every canvas call, in order
    std::uint64_t settings = 0;            // digest of every setting's name and text after unload
    std::size_t frames = 0;                // overlay frames drawn
    std::size_t panelFrames = 0;           // settings-panel frames drawn
    std::optional<std::string> violation;  // the first broken invariant

    bool operator==(const StreamOutcome&) const = default;
};

// The module's file: KORVEL_FUZZ_PLUGIN, else where the host looks for it.
std::filesystem::path fuzzModulePath();

// Runs the input from a new host state, a new GUI context and a new plugin instance of `module`
// (which stays loaded unless this call holds its last share). Stops at the first broken invariant.
StreamOutcome runPluginStream(std::shared_ptr<core::LoadedModule> module, check::PanelFrames& panel,
                              const std::uint8_t* data, std::size_t size);

// Loads the module, aborting with the reason when it cannot.
std::shared_ptr<core::LoadedModule> loadFuzzModule();

// Aborts with the invariant when the outcome broke one.
void requireNoViolation(const StreamOutcome& outcome, const char* target);

}  // namespace korvel::fuzz
