// The draw log's one escape: every byte shown, none able to end the quotes or the line.
#include "host/base/draw_log_text.h"

#include <cstdio>

namespace korvel::base {

std::string quoteDrawText(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            quoted += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            quoted += escaped;
        }
    }
    quoted += '"';
    return quoted;
}

}  // namespace korvel::base
