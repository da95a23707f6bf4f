// Fuzzes the scenario reader with arbitrary text: a scenario or an error message are both fine, a crash is not.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/scenario/scenario_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto scenario = korvel::scenario::parseScenario(text, "fuzz.json");
    // Touch the results so nothing is optimised away.
    volatile std::size_t sink = scenario.ok() ? scenario->steps.size() : scenario.error().size();
    (void)sink;
    return 0;
}
