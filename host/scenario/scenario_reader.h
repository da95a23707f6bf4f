// Reads a scenario file into a validated Scenario; every problem is reported with the file and the place in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/base/result.h"
#include "host/scenario/scenario.h"

namespace korvel::scenario {

// Parses and validates scenario text. `source` names the file in messages, e.g.
// `match.json: steps[3].event: unknown event alias "kickoff" (...)` or `match.json:4:7: malformed JSON: ...`.
Result<Scenario> parseScenario(std::string_view text, std::string_view source);

// Reads the file, then parses it; the path as given names it in messages.
Result<Scenario> readScenarioFile(const std::filesystem::path& path);

}  // namespace korvel::scenario
