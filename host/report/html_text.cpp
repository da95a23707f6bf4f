// One escaping function for the page: decodes UTF-8 and writes back only what is harmless.
#include "host/report/html_text.h"

#include "host/replay/utf.h"

namespace korvel::report {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool replaced(char32_t code) {
    const bool control = (code < 0x20 && code != '\t' && code != '\n') || (code >= 0x7F && code < 0xA0);
    const bool directional = (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
    return control || directional;
}

}  // namespace

std::string htmlText(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const replay::Utf8Char decoded = replay::decodeUtf8At(text, at);
        if (decoded.length == 0) {
            safe += kReplacement;
            ++at;
            continue;
        }
        switch (decoded.code) {
            case '&': safe += "&amp;"; break;
            case '<': safe += "&lt;"; break;
            case '>': safe += "&gt;"; break;
            case '"': safe += "&quot;"; break;
            case '\'': safe += "&#39;"; break;
            default:
                if (replaced(decoded.code)) {
                    safe += kReplacement;
                } else {
                    safe.append(text, at, decoded.length);
                }
        }
        at += decoded.length;
    }
    return safe;
}

}  // namespace korvel::report
