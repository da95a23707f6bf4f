// Small helpers of the scenario model.
#include "host/scenario/scenario.h"

namespace korvel::scenario {

bool Scenario::hasPanelSteps() const {
    for (const auto& step : steps) {
        if (step.action && std::holds_alternative<PanelAction>(*step.action)) return true;
    }
    return false;
}

std::string stepLabel(std::size_t index) { return "steps[" + std::to_string(index) + "]"; }

}  // namespace korvel::scenario
