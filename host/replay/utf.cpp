// Latin-1 and UTF-16LE to UTF-8; output is sized exactly before it is written.
#include "host/replay/utf.h"

#include <cstddef>

namespace korvel::replay {
namespace {

// Each lone surrogate is replaced by this code point, which keeps the output valid UTF-8. It
// encodes to three bytes, like any code point below 0x10000.
constexpr char32_t kReplacement = 0xFFFD;

// This must agree with putUtf8 byte for byte. utf16leToUtf8 sizes its string from these lengths
// before it writes anything.
std::size_t utf8Length(char32_t c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c < 0x10000) return 3;
    return 4;
}

// Writes one code point at `out`, returning the position after it.
char* putUtf8(char* out, char32_t c) {
    // For example, U+00E9 (233) takes the two-byte branch: 0xC0 | (233 >> 6) gives 0xC3, and 0x80
    // | (233 & 0x3F) gives 0xA9.
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Calls `emit` with each decoded code point.
template <typename Emit>
void decodeUtf16le(std::span<const std::uint8_t> bytes, Emit&& emit) {
    const std::size_t units = bytes.size() / 2;
    // The low byte comes first, so the bytes 0x3D 0xD8 give the unit 0xD83D.
    auto unitAt = [&](std::size_t i) { return char32_t{bytes[2 * i]} | char32_t{bytes[2 * i + 1]} << 8; };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = unitAt(i);
        // A pair forms only when the next unit exists and is a low surrogate. For example, 0xD83D
        // then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both units are used.
        if (isHighSurrogate(u) && i + 1 < units && isLowSurrogate(unitAt(i + 1))) {
            emit(0x10000 + ((u - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            emit(kReplacement);
        } else {
            emit(u);
        }
    }
}

}  // namespace

std::string latin1ToUtf8(std::span<const std::uint8_t> bytes) {
    std::size_t length = 0;
    // Bytes 0x80..0xFF take two bytes in UTF-8 and the rest take one, so `length` is exact.
    for (std::uint8_t b : bytes) length += b < 0x80 ? 1 : 2;
    // Names are almost always ASCII, which is its own UTF-8.
    if (length == bytes.size()) return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string text(length, '\0');
    char* out = text.data();
    for (std::uint8_t b : bytes) out = putUtf8(out, b);
    return text;
}

std::string utf16leToUtf8(std::span<const std::uint8_t> bytes) {
    std::size_t length = 0;
    // The bytes are decoded twice, once to count and once to write, so the string is allocated
    // once at its final size. Both passes see the same units and make the same pairing choices.
    decodeUtf16le(bytes, [&](char32_t c) { length += utf8Length(c); });
    std::string text(length, '\0');
    char* out = text.data();
    decodeUtf16le(bytes, [&](char32_t c) { out = putUtf8(out, c); });
    return text;
}

}  // namespace korvel::replay
