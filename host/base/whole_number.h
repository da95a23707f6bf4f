// Whole-number arguments: the whole text must be the number, and a number past the limits says so.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "host/base/result.h"

namespace korvel::base {

// "\"12x\" is not a whole number" or "\"300\" is out of range (0..255)", the text made safe to print.
std::string notWholeNumberMessage(std::string_view text);
std::string outOfRangeMessage(std::string_view text, std::int64_t lowest, std::uint64_t highest);

// Decimal digits with an optional leading minus, nothing before or after, within [lowest, highest].
template <typename Integer>
Result<Integer> parseWholeNumber(std::string_view text, Integer lowest = std::numeric_limits<Integer>::min(),
                                 Integer highest = std::numeric_limits<Integer>::max()) {
    static_assert(std::is_integral_v<Integer> && sizeof(Integer) <= 8);
    Integer value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    const bool digitsOnly = stop == end && !text.empty();
    // A minus before the digits of an unsigned number is a number, just not one that fits.
    const bool negativeUnsigned = std::is_unsigned_v<Integer> && text.size() > 1 && text.front() == '-' &&
                                  parseWholeNumber<std::int64_t>(text.substr(1), 0).ok();
    if ((error == std::errc::result_out_of_range && digitsOnly) || negativeUnsigned) {
        return Error{outOfRangeMessage(text, static_cast<std::int64_t>(lowest), static_cast<std::uint64_t>(highest))};
    }
    if (error != std::errc{} || !digitsOnly) return Error{notWholeNumberMessage(text)};
    if (value < lowest || value > highest) {
        return Error{outOfRangeMessage(text, static_cast<std::int64_t>(lowest), static_cast<std::uint64_t>(highest))};
    }
    return value;
}

}  // namespace korvel::base
