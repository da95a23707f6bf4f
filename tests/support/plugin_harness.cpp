// The test host around the real module.
#include "tests/support/plugin_harness.h"

#include <stdexcept>

#include "host/core/game_events.h"
#include "tests/support/test_paths.h"

namespace korvel::test {

// Presets and the trace switch are applied to the host before the module is loaded, so they are in
// place for loading itself. A failed start throws with the session's error text, so a constructed
// harness always holds a session.
PluginHarness::PluginHarness(std::vector<std::pair<std::string, std::string>> presets, bool trace) {
    for (const auto& [name, text] : presets) host_.settings().supply(name, text);
    host_.trace().setEnabled(trace);
    auto started = session::PluginSession::start(host_, pluginModulePath());
    if (!started) throw std::runtime_error(started.error());
    session_ = std::move(started.value());
}

// An alias or path that resolveGameEvent does not know throws invalid_argument naming it, instead
// of firing nothing.
void PluginHarness::fire(std::string_view aliasOrPath) {
    const auto path = core::resolveGameEvent(aliasOrPath);
    if (!path) throw std::invalid_argument("unknown event " + std::string(aliasOrPath));
    session_->fireEvent(*path);
}

// A new canvas for each call, so the returned calls belong to this frame alone.
std::vector<canvas::DrawCall> PluginHarness::frame(Vector2 canvasSize) {
    canvas::RecordingCanvas canvas(canvasSize);
    session_->drawFrame(canvas);
    return canvas.calls();
}

// Goes through the same settings call as the constructor's presets, but while the module is
// already loaded.
void PluginHarness::setSetting(std::string_view name, std::string_view text) { host_.settings().supply(name, text); }

}  // namespace korvel::test
