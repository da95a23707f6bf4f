// FNV-1a, 64 bits: a quick hash of a few bytes' identity, never a proof that two texts are the same.
#pragma once

#include <cstdint>
#include <span>

namespace korvel::base {

inline constexpr std::uint64_t kFnv1aStart = 0xCBF29CE484222325ULL;  // the offset basis

// `hash` carries on from an earlier part of the same text.
std::uint64_t fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t hash = kFnv1aStart);

}  // namespace korvel::base
