// The 64-bit prime of the published algorithm; the offset basis is in the header.
#include "host/base/fnv1a.h"

namespace korvel::base {

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t hash) {
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

}  // namespace korvel::base
