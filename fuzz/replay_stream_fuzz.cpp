// Fuzzes the body and network stream decoder with arbitrary bytes after a real header: any result is fine, a crash or sanitizer report is not.
#include <cstddef>
#include <cstdint>

#include "host/replay/replay_reader.h"
#include "host/replay/stream_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = korvel::replay::readReplayBytes({data, size}, "fuzz.replay", {.acceptBadCrc = true});
    if (!read.readable()) return 0;
    const auto stream = korvel::replay::decodeMatchStream({data, size}, read.header, read.stats);
    volatile std::size_t sink =
        stream.error.size() + stream.timeline.playerChanges.size() + stream.timeline.frameTimes.size();
    (void)sink;
    return 0;
}
