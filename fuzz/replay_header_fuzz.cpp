// Fuzzes the saved-match reader with arbitrary bytes: any result is fine, a crash or sanitizer report is not.
#include <cstddef>
#include <cstdint>

#include "host/replay/replay_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The CRC is accepted so mutations reach the property parser instead of stopping at the checksum.
    const auto result = korvel::replay::readReplayBytes({data, size}, "fuzz.replay", {.acceptBadCrc = true});
    // Touch the results so nothing is optimised away.
    volatile std::size_t sink = result.error.size() + result.stats.players.size() + result.warnings.size();
    (void)sink;
    return 0;
}
