// The built-in match, from the header generated out of examples/default-match.json.
#include "host/scenario/builtin_scenario.h"

#include "host/scenario/default_match_text.h"
#include "host/scenario/scenario_reader.h"

namespace korvel::scenario {

std::string_view builtinScenarioText() { return generated::kDefaultMatchText; }

Result<Scenario> builtinScenario() { return parseScenario(builtinScenarioText(), kBuiltinScenarioSource); }

}  // namespace korvel::scenario
