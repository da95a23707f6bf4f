// Replaces what a UTF-8 decoder must not be given with U+FFFD.
#include "host/canvas/display_text.h"

#include "host/base/utf8_sequence.h"

namespace korvel::canvas {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string displayText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const base::Utf8Sequence sequence = base::utf8SequenceAt(bytes, at);
        if (sequence.length == 0 || base::isControlCharacter(sequence.code)) {
            text += kReplacement;
            at += 1;
            continue;
        }
        text.append(bytes.substr(at, sequence.length));
        at += sequence.length;
    }
    return text;
}

}  // namespace korvel::canvas
