// How many times a part is in a text: the count tests of pages and lines assert.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvel::test {

// Non-overlapping, from the start.
inline std::size_t occurrences(std::string_view text, std::string_view part) {
    if (part.empty()) return 0;
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace korvel::test
