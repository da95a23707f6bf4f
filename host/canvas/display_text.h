// Host text made safe for the font renderer: valid UTF-8, one line.
#pragma once

#include <string>
#include <string_view>

namespace korvel::canvas {

// The bytes as UTF-8 with every byte that does not begin a well-formed sequence (stray continuation
// bytes, cut or overlong sequences, surrogates, values past U+10FFFF) and every control character
// replaced by U+FFFD. A name cut inside a multi-byte character therefore shows a marker, not garbage,
// and a NUL or newline cannot end or break the line.
std::string displayText(std::string_view bytes);
// The same with the bidirectional controls replaced too, for a page's text engine, which would obey them
// and could reorder the rating drawn after a name (the font renderer lays glyphs out in order anyway).
std::string pageDrawText(std::string_view bytes);

}  // namespace korvel::canvas
