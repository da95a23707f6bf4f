// The pre-parse scan and the bad-byte stand-ins; both walk the text once.
#include "host/feed/json_text_bounds.h"

#include "host/base/utf8_sequence.h"

namespace korvel::feed {

namespace {

// U+10FE80..U+10FEFF in plane 16's private use area: F4 8F BA/BB xx.
constexpr char32_t kStandInBase = 0x10FE00;

// Writes kStandInBase + BYTE as four UTF-8 bytes; for byte 0xC3 the code is 0x10FEC3 and the bytes
// are F4 8F BB 83.
void appendStandIn(std::string& out, unsigned char byte) {
    const char32_t code = kStandInBase + byte;
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

// Counts brackets and string lengths only, without checking that TEXT is valid JSON, and stops at
// the first bound passed.
std::optional<std::string> jsonTextOutOfBounds(std::string_view text, std::size_t maxDepth,
                                               std::size_t maxStringBytes) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    std::size_t stringBytes = 0;
    for (const char byte : text) {
        if (inString) {
            if (byte == '"' && !escaped) {
                inString = false;
                continue;
            }
            // A backslash escapes the next byte unless it is itself escaped, so in \\" the quote
            // ends the string.
            escaped = !escaped && byte == '\\';
            // The count covers the bytes between the quotes, not the quotes themselves; with a
            // bound of 4096, the 4097th byte fails.
            if (++stringBytes > maxStringBytes)
                return "a string longer than " + std::to_string(maxStringBytes) + " bytes";
            continue;
        }
        if (byte == '"') {
            inString = true;
            stringBytes = 0;
        } else if (byte == '{' || byte == '[') {
            // Brackets inside strings never reach here; with maxDepth 2, the third opening bracket
            // of "[[[" fails.
            if (++depth > maxDepth) return "nested deeper than " + std::to_string(maxDepth);
        } else if ((byte == '}' || byte == ']') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

std::optional<std::string> withStandInsForBadBytes(std::string_view text) {
    // The first pass only looks for the first bad byte, so text that is already well-formed is
    // never copied.
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = base::utf8SequenceAt(text, at).length;
        if (length == 0) break;
        at += length;
    }
    if (at == text.size()) return std::nullopt;
    std::string out(text.substr(0, at));
    out.reserve(text.size() + 16);
    while (at < text.size()) {
        const std::size_t length = base::utf8SequenceAt(text, at).length;
        if (length == 0) {
            appendStandIn(out, static_cast<unsigned char>(text[at]));
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::string withoutStandIns(std::string text) {
    // Stand-ins are F4 8F BA|BB xx; anything else is copied as it stands.
    if (text.find('\xF4') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        // at + 3 < size ensures that four bytes remain to read.
        if (at + 3 < text.size() && text[at] == '\xF4' && text[at + 1] == '\x8F' &&
            (text[at + 2] == '\xBA' || text[at + 2] == '\xBB')) {
            const base::Utf8Sequence sequence = base::utf8SequenceAt(text, at);
            // Only codes for bytes 0x80..0xFF go back, so F4 8F BB 83 becomes 0xC3; the step of
            // three plus the loop's increment skips all four bytes.
            if (sequence.length == 4 && sequence.code >= kStandInBase + 0x80 && sequence.code <= kStandInBase + 0xFF) {
                out += static_cast<char>(sequence.code - kStandInBase);
                at += 3;
                continue;
            }
        }
        out += text[at];
    }
    return out;
}

}  // namespace korvel::feed
