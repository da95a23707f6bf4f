// Terminal-safe text.
#include "host/base/terminal_text.h"

#include <cstdio>

#include "host/base/utf8_sequence.h"

namespace korvel::host {

std::string terminalText(std::string_view bytes, bool quoted) {
    std::string out = quoted ? "\"" : "";
    out.reserve(bytes.size() + 2);
    for (std::size_t at = 0; at < bytes.size();) {
        const char c = bytes[at];
        const Utf8Sequence sequence = utf8SequenceAt(bytes, at);
        if (c == '\\' || (quoted && c == '"')) {
            out += '\\';
            out += c;
            ++at;
        } else if (sequence.length != 0 && !isControlCharacter(sequence.code)) {
            out.append(bytes, at, sequence.length);
            at += sequence.length;
        } else {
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
