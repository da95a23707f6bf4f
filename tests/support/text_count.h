// How many times a part is in a text: the count tests of pages and lines assert.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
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

// Success when each of TEXTS is in PAGE exactly once; else the ones that are not, with their counts.
inline ::testing::AssertionResult eachOnce(std::string_view page, std::initializer_list<std::string_view> texts) {
    std::string wrong;
    for (std::string_view text : texts) {
        if (const std::size_t n = occurrences(page, text); n != 1)
            wrong += "\n  " + std::to_string(n) + " times: " + std::string(text);
    }
    if (wrong.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not once in the page:" << wrong;
}

}  // namespace korvel::test
