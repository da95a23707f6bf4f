// Checks on JSON text before it is parsed: nesting depth and string length, and a reversible stand-in
// for bytes that are not UTF-8 (the parser refuses them; a name may still hold them).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::feed {

inline constexpr std::size_t kMaxStringBytes = 4096;

// Why TEXT is outside the bounds ("nested deeper than 32", ...), or nothing when it is within them.
// Strings are measured in their written bytes, escapes included.
std::optional<std::string> jsonTextOutOfBounds(std::string_view text, std::size_t maxDepth, std::size_t maxStringBytes);

// TEXT with each byte that starts no well-formed UTF-8 sequence written as a private-use character
// (U+10FE80 + byte - 0x80 .. ), so the parser accepts it; nothing when TEXT is already UTF-8.
std::optional<std::string> withStandInsForBadBytes(std::string_view text);
// The bytes again: each stand-in character back to the byte it stands for.
std::string withoutStandIns(std::string text);

}  // namespace korvel::feed
