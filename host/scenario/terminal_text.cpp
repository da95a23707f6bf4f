// Terminal-safe text.
#include "host/scenario/terminal_text.h"

#include <cstdint>
#include <cstdio>

namespace korvel::host {

namespace {

// Length of the well-formed UTF-8 sequence at `at` when it encodes a printable character, else 0.
std::size_t printableAt(std::string_view text, std::size_t at) {
    // Needs at < text.size(); the caller's loop guarantees it.
    const auto lead = static_cast<unsigned char>(text[at]);
    // Printable ASCII, 0x20 through 0x7E, is one byte.
    if (lead >= 0x20 && lead < 0x7F) return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms; leads above 0xF4
    // would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
    } else {
        return 0;  // ASCII controls, DEL, stray continuation bytes, invalid leads
    }
    // A sequence cut off by the end returns 0, so the lead byte is escaped alone and the bytes
    // after it are examined in turn.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0U) != 0x80U) return 0;
        code = (code << 6U) | (next & 0x3FU);
    }
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms fail here: E0 80 80 decodes to 0, below 0x800. UTF-16 surrogates are refused
    // too.
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    // U+0080 through U+009F.
    if (code < 0xA0) return 0;  // C1 controls, which some terminals obey
    return length;
}

}  // namespace

std::string terminalText(std::string_view bytes, bool quoted) {
    std::string out = quoted ? "\"" : "";
    for (std::size_t at = 0; at < bytes.size();) {
        const char c = bytes[at];
        // Backslashes are doubled first, so a literal "\x1b" in the input cannot pass for an
        // escape.
        if (c == '\\' || (quoted && c == '"')) {
            out += '\\';
            out += c;
            ++at;
        } else if (const std::size_t length = printableAt(bytes, at)) {
            out.append(bytes, at, length);
            at += length;
        } else {
            // "\x", two hex digits and the terminating NUL fill the five bytes; byte 0x1B becomes
            // "\x1b".
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            out += escaped;
            ++at;
        }
    }
    if (quoted) out += '"';
    return out;
}

}  // namespace korvel::host
