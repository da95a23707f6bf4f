// The saved-match format's 32-bit CRC (polynomial 0x04C11DB7, MSB-first, non-standard start value).
#pragma once

#include <cstdint>
#include <span>

namespace korvel::replay {

// Check values: empty input gives 0xEFCBF201, "123456789" gives 0xDBFA7673.
std::uint32_t replayCrc(std::span<const std::uint8_t> bytes);

}  // namespace korvel::replay
