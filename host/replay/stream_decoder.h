// Decodes a saved match's network stream, frame by frame, into its match timeline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/replay/header_reader.h"
#include "host/replay/match_stats.h"
#include "host/replay/match_timeline.h"
#include "host/replay/replay_body.h"

namespace korvel::replay {

// Hostile streams may claim anything; these bound what decoding one can allocate or loop over.
inline constexpr std::int32_t kMaxChannels = 1 << 14;       // real files: 1023 or 2047
inline constexpr std::size_t kMaxPlayerActors = 4096;       // real files: under 40
inline constexpr std::size_t kMaxStreamStringBytes = 1024;  // after doubling for UTF-16
// A frame's time and delta: a recording longer than a day is no match (real ones: under an hour).
inline constexpr float kMaxFrameSeconds = 86'400.0F;

struct StreamDecodeResult {
    MatchTimeline timeline;            // the frames decoded before any error
    std::uint32_t framesExpected = 0;  // the header's NumFrames
    bool complete = false;             // every frame decoded
    std::string error;                 // "frame F, bit offset B: what went wrong"; empty when complete
    std::uint32_t errorFrame = 0;
    std::uint64_t errorBit = 0;         // bit offset in the stream
    std::uint64_t playersLookedAt = 0;  // players the frames' ends looked at, all frames together: their cost
};

// The body after `header` in `file` (the whole file's bytes). Never throws for bad input: the
// error and where it stopped are in the result, and what was decoded before stays.
StreamDecodeResult decodeMatchStream(std::span<const std::uint8_t> file, const ReplayHeader& header,
                                     const MatchStats& stats);

// The same for an already parsed body.
StreamDecodeResult decodeMatchStream(const ReplayBody& body, const ReplayHeader& header, const MatchStats& stats);

}  // namespace korvel::replay
