// One rule for outside text on a page: decodes UTF-8 and writes back only what is harmless, escaped
// for HTML or as plain text for a script to show.
#include "host/report/html_text.h"

#include "host/base/utf8_sequence.h"

namespace korvel::report {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Tabs and line breaks are the page's own whitespace; every other control goes, as do bidi controls.
bool replaced(char32_t code) {
    const bool control = base::isControlCharacter(code) && code != '\t' && code != '\n';
    return control || base::isBidiControl(code);
}

std::string cleaned(std::string_view text, bool escapeMarkup) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const base::Utf8Sequence decoded = base::utf8SequenceAt(text, at);
        if (decoded.length == 0) {
            safe += kReplacement;
            ++at;
            continue;
        }
        switch (escapeMarkup ? decoded.code : char32_t{0}) {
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

}  // namespace

std::string htmlText(std::string_view text) { return cleaned(text, true); }

std::string pageText(std::string_view text) { return cleaned(text, false); }

}  // namespace korvel::report
