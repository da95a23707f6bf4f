// FNV-1a, 64 bits: a quick hash of a few bytes' identity, never a proof that two texts are the same.
#pragma once

#include <cstdint>
#include <span>

namespace korvel::base {

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes);

}  // namespace korvel::base
