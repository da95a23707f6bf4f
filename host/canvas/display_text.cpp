// Replaces what a UTF-8 decoder must not be given with U+FFFD.
#include "host/canvas/display_text.h"

#include "host/base/utf8_sequence.h"

namespace korvel::canvas {

namespace {

// The mark written in place of each rejected byte and each replaced bidirectional control.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string replacedText(std::string_view bytes, bool bidiToo) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const base::Utf8Sequence sequence = base::utf8SequenceAt(bytes, at);
        // A malformed start or a control character is replaced and only one byte is skipped, so
        // the following byte is tried as a new start: a bad lead byte before "A" still leaves the
        // "A" shown.
        if (sequence.length == 0 || base::isControlCharacter(sequence.code)) {
            text += kReplacement;
            at += 1;
            continue;
        }
        // Only for page text. The whole sequence is consumed, so one control gives one mark.
        if (bidiToo && base::isBidiControl(sequence.code)) {
            text += kReplacement;  // one mark for the one character
            at += sequence.length;
            continue;
        }
        text.append(bytes.substr(at, sequence.length));
        at += sequence.length;
    }
    return text;
}

}  // namespace

std::string displayText(std::string_view bytes) { return replacedText(bytes, false); }

std::string pageDrawText(std::string_view bytes) { return replacedText(bytes, true); }

}  // namespace korvel::canvas
