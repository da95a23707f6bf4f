// The format's two text encodings, 8-bit Latin-1 and UTF-16LE, converted to UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace korvel::replay {

// Every byte is the code point of the same value (ISO-8859-1).
std::string latin1ToUtf8(std::span<const std::uint8_t> bytes);

// Little-endian code units (an odd trailing byte is ignored); a surrogate without its partner
// becomes U+FFFD so the result is always valid UTF-8.
std::string utf16leToUtf8(std::span<const std::uint8_t> bytes);

}  // namespace korvel::replay
