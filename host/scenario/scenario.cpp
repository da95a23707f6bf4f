// Small helpers of the scenario model.
#include "host/scenario/scenario.h"

#include <algorithm>

namespace korvel::scenario {

// True if any step's action is a PanelAction. Steps that only take a snapshot have no action and
// are passed over.
bool Scenario::hasPanelSteps() const {
    for (const auto& step : steps) {
        if (step.action && std::holds_alternative<PanelAction>(*step.action)) return true;
    }
    return false;
}

// Example: a frames step of 30, then a snapshot-only step, then a panel step with a snapshot,
// counts 30+1+0=31. A panel snapshot is the panel's own picture and draws no overlay frame.
std::int64_t Scenario::frameCount() const {
    std::int64_t frames = 0;
    for (const auto& step : steps) {
        // A frames step that also takes a snapshot counts its count plus one.
        if (const auto* run = step.action ? std::get_if<FramesAction>(&*step.action) : nullptr) frames += run->count;
        const bool panel = step.action && std::holds_alternative<PanelAction>(*step.action);
        if (step.snapshot && !panel) ++frames;  // an overlay snapshot is a frame of its own
    }
    return frames;
}

void applyPlayerEdits(std::vector<core::Player>& players, const PlayerEditsAction& action) {
    for (const PlayerEdit& edit : action.edits) {
        // The iterator is clamped to end() so it is never formed past the array. Each case then
        // checks the position itself. For example, with 3 players, Insert at 3 appends, while
        // Replace or Erase at 3 is passed over.
        const auto at = players.begin() + static_cast<std::ptrdiff_t>(std::min(edit.position, players.size()));
        switch (edit.kind) {
            case PlayerEdit::Kind::Replace:
                if (edit.position < players.size()) *at = edit.player;
                break;
            case PlayerEdit::Kind::Insert:
                if (edit.position <= players.size()) players.insert(at, edit.player);
                break;
            case PlayerEdit::Kind::Erase:
                if (edit.position < players.size()) players.erase(at);
                break;
        }
    }
}

std::string stepLabel(std::size_t index) { return "steps[" + std::to_string(index) + "]"; }

}  // namespace korvel::scenario
