// Fuzzes the scenario reader: any text gives a validated scenario or one error naming the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/scenario/scenario_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto scenario = korvel::host::parseScenario(text, "fuzz.json");
    if (!scenario && scenario.error().rfind("fuzz.json", 0) != 0) std::abort();  // errors name the file first
    return 0;
}
