// FNV-1a, 64 bits: with the size beside it, two different matches sharing a key is not a practical worry
// for one player's folder (a saved match differs from the next in thousands of bytes).
#include "host/watch/content_key.h"

#include "host/base/fnv1a.h"

namespace korvel::watch {

ContentKey contentKey(std::span<const std::uint8_t> bytes) { return {base::fnv1a(bytes), bytes.size()}; }

ContentKey contentKey(std::string_view bytes) {
    return contentKey({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace korvel::watch
