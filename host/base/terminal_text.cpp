// Terminal-safe text.
#include "host/base/terminal_text.h"

#include <cstdio>

#include "host/base/utf8_sequence.h"

namespace korvel::base {

// Five chars hold backslash, x, two lowercase hex digits and the terminating null: byte 0x1b
// becomes \x1b.
void appendByteEscape(std::string& out, unsigned char byte) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += escaped;
}

std::string terminalText(std::string_view bytes, bool quoted) {
    std::string out = quoted ? "\"" : "";
    // Two extra bytes for the quotes; escapes may still grow the string past this.
    out.reserve(bytes.size() + 2);
    for (std::size_t at = 0; at < bytes.size();) {
        const char c = bytes[at];
        const Utf8Sequence sequence = utf8SequenceAt(bytes, at);
        // Checked before printability, so a printable backslash or quote is still escaped.
        if (c == '\\' || (quoted && c == '"')) {
            out += '\\';
            out += c;
            ++at;
        } else if (printsAsItself(sequence)) {
            out.append(bytes, at, sequence.length);
            at += sequence.length;
        } else {
            appendByteEscape(out, static_cast<unsigned char>(c));
            ++at;
        }
    }
    if (quoted) out += '"';
    return out;
}

}  // namespace korvel::base
