// The format's two text encodings, 8-bit Latin-1 and UTF-16LE, converted to UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvel::replay {

// Every byte is the code point of the same value (ISO-8859-1).
std::string latin1ToUtf8(std::span<const std::uint8_t> bytes);

// Little-endian code units (an odd trailing byte is ignored); a surrogate without its partner
// becomes U+FFFD so the result is always valid UTF-8.
std::string utf16leToUtf8(std::span<const std::uint8_t> bytes);

// One character of UTF-8 text: its code point and byte length; length 0 where the bytes at that
// point are not a well-formed sequence (stray, overlong, cut short, surrogate, beyond U+10FFFF).
struct Utf8Char {
    char32_t code = 0;
    std::size_t length = 0;
};
Utf8Char decodeUtf8At(std::string_view text, std::size_t at);

}  // namespace korvel::replay
