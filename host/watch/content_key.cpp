// FNV-1a, 64 bits: with the size beside it, two different matches sharing a key is not a practical worry
// for one player's folder (a saved match differs from the next in thousands of bytes).
#include "host/watch/content_key.h"

namespace korvel::watch {

ContentKey contentKey(std::string_view bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ULL;
    }
    return {hash, bytes.size()};
}

}  // namespace korvel::watch
