// The built-in match that `korvel-host play` runs without a file: examples/default-match.json, compiled in.
#pragma once

#include <string_view>

#include "host/base/result.h"
#include "host/scenario/scenario.h"

namespace korvel::scenario {

// How messages and the console name the built-in scenario.
inline constexpr std::string_view kBuiltinScenarioSource = "built-in examples/default-match.json";

std::string_view builtinScenarioText();
Result<Scenario> builtinScenario();

}  // namespace korvel::scenario
