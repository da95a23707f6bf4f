// Small helpers of the scenario model.
#include "host/scenario/scenario.h"

namespace korvel::scenario {

bool Scenario::hasPanelSteps() const {
    for (const auto& step : steps) {
        if (step.action && std::holds_alternative<PanelAction>(*step.action)) return true;
    }
    return false;
}

std::int64_t Scenario::frameCount() const {
    std::int64_t frames = 0;
    for (const auto& step : steps) {
        if (const auto* run = step.action ? std::get_if<FramesAction>(&*step.action) : nullptr) frames += run->count;
        const bool panel = step.action && std::holds_alternative<PanelAction>(*step.action);
        if (step.snapshot && !panel) ++frames;  // an overlay snapshot is a frame of its own
    }
    return frames;
}

std::string stepLabel(std::size_t index) { return "steps[" + std::to_string(index) + "]"; }

}  // namespace korvel::scenario
