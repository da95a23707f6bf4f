// Range checks for number options, run on the text before CLI11 converts it.
#include "host/cli/number_range.h"

#include <charconv>
#include <cmath>
#include <string>

#include "host/base/terminal_text.h"
#include "host/base/whole_number.h"

namespace korvel::cli {
namespace {

// "3600", "0.01": fixed notation, as few digits as read back the same.
std::string shortestDecimal(double value) {
    // Fixed notation can need more than 64 characters, as 1e300 does. to_chars then reports an
    // error, and to_string is used instead.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return error == std::errc{} ? std::string(text, end) : std::to_string(value);
}

}  // namespace

// In CLI11, a validator accepts a value when it returns an empty string. Otherwise the returned
// text is the error. The "1..256"-style text is the range that help shows.
CLI::Validator wholeNumberRange(std::int64_t lowest, std::int64_t highest) {
    return CLI::Validator(
        [lowest, highest](const std::string& text) {
            auto parsed = base::parseWholeNumber<std::int64_t>(text, lowest, highest);
            return parsed ? std::string() : parsed.error();
        },
        std::to_string(lowest) + ".." + std::to_string(highest), "whole number range");
}

// The range text is built once and copied into the lambda, because every error message uses it.
CLI::Validator decimalRange(double lowest, double highest) {
    const std::string range = shortestDecimal(lowest) + ".." + shortestDecimal(highest);
    return CLI::Validator(
        [lowest, highest, range](const std::string& text) {
            double value = 0;
            // The whole text must be consumed, and the value must be finite. "1.5x", "inf" and
            // "nan" are refused, and so is a leading '+' or space, which std::from_chars does not
            // accept.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
                return base::terminalText(text, true) + " is not a number";
            }
            // Both bounds are inclusive: with the range 0.01..3600, both 0.01 and 3600 pass.
            if (value < lowest || value > highest)
                return base::terminalText(text, true) + " is out of range (" + range + ")";
            return std::string();
        },
        range, "decimal range");
}

}  // namespace korvel::cli
