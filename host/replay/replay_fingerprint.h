// What a saved match says of itself in its first bytes: its size, and the sizes and CRCs of its header
// and body sections. Two files that differ here are two matches; two that agree may still differ.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "host/base/input_file.h"

namespace korvel::replay {

struct ReplayFingerprint {
    std::uint64_t fileSize = 0;
    // Header size and CRC, then content size and CRC, as stored; a file too short to hold one of
    // them keeps zeros there, so even a damaged file has a fingerprint.
    std::array<std::uint8_t, 8> headerFields{};
    std::array<std::uint8_t, 8> contentFields{};
    friend auto operator<=>(const ReplayFingerprint&, const ReplayFingerprint&) = default;
};

// From an open file, with at most two reads of 8 bytes; nothing when a read fails.
std::optional<ReplayFingerprint> readFingerprint(base::InputFile& file);

// From a file's bytes already in memory (all of them).
ReplayFingerprint fingerprintOf(std::span<const std::uint8_t> bytes);

}  // namespace korvel::replay
