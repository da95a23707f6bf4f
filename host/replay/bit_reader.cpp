// The one way a stream read fails for want of bits.
#include "host/replay/bit_reader.h"

#include <string>

#include "host/replay/byte_reader.h"

namespace korvel::replay {

void BitReader::overrun(std::uint64_t wanted) const {
    throw ReadError(fileOffset_ + static_cast<std::size_t>(pos_ >> 3),
                    "stream ends: need " + std::to_string(wanted) + (wanted == 1 ? " bit" : " bits") +
                        " at bit offset " + std::to_string(pos_) + ", have " + std::to_string(remaining()));
}

}  // namespace korvel::replay
