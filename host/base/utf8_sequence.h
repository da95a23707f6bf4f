// The one UTF-8 decoder step every text filter of the host shares: how long is the sequence here.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvel::base {

struct Utf8Sequence {
    std::size_t length = 0;  // bytes of the well-formed sequence at the position; 0 when none starts there
    char32_t code = 0;       // the character it encodes (meaningless when length is 0)
};

// Rejects stray continuation bytes, cut and overlong sequences, surrogates and values past U+10FFFF.
Utf8Sequence utf8SequenceAt(std::string_view bytes, std::size_t at);

// ASCII controls, DEL and the C1 controls U+0080..U+009F, which some terminals obey.
inline bool isControlCharacter(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

// The bidirectional embeddings, overrides and isolates (U+202A..U+202E, U+2066..U+2069), which reorder
// the text around them: a name holding one can make a line read otherwise than it is.
inline bool isBidiControl(char32_t code) {
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// A well-formed sequence that prints as itself: neither a control nor a bidirectional control.
inline bool printsAsItself(const Utf8Sequence& sequence) {
    return sequence.length != 0 && !isControlCharacter(sequence.code) && !isBidiControl(sequence.code);
}

}  // namespace korvel::base
