// Outside text made safe for the report page, in element text and in quoted attribute values alike.
#pragma once

#include <string>
#include <string_view>

namespace korvel::report {

// UTF-8 with & < > " ' as character references; bytes that are not UTF-8, control characters
// (other than tab and line feed) and the bidirectional embeddings, overrides and isolates
// (U+202A..U+202E, U+2066..U+2069) become U+FFFD, so no text can end its element or turn the
// direction of what follows it.
std::string htmlText(std::string_view text);
// The same text with the same characters replaced and nothing escaped: for text a page's script shows
// through textContent (names in the JSON a page reads), so every path shows a name alike.
std::string pageText(std::string_view text);

}  // namespace korvel::report
