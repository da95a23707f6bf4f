// Two-decimal rating text without the general-purpose float printer, which costs most of a frame.
#include "plugin/rating/rating_text.h"

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>

namespace {

// Above this the general printer takes over; ratings stay within 0..100.
constexpr float kFastLimit = 1.0e7F;

void formatGeneral(float rating, std::string& out) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(rating), std::chars_format::fixed, 2);
    out.assign(buffer, result.ptr);
}

// rating × 100 rounded to an integer, exactly: a float is mantissa × 2^exponent, so mantissa × 100
// shifted right by −exponent with the remainder deciding the rounding, ties to even.
std::uint64_t hundredths(std::uint32_t bits) {
    const std::uint32_t exponentBits = (bits >> 23) & 0xFFU;
    const std::uint32_t fraction = bits & 0x7FFFFFU;
    const std::uint64_t mantissa = exponentBits == 0 ? fraction : (fraction | 0x800000U);
    const int exponent = exponentBits == 0 ? -149 : static_cast<int>(exponentBits) - 150;
    const std::uint64_t scaled = mantissa * 100U;  // below 2^31
    if (exponent >= 0) return scaled << exponent;  // exponent stays small below kFastLimit
    const int shift = -exponent;
    if (shift > 32) return 0;  // scaled < 2^31 < half a unit: rounds to zero
    const std::uint64_t quotient = scaled >> shift;
    const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1U);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const bool up = remainder > half || (remainder == half && (quotient & 1U) != 0);
    return quotient + (up ? 1U : 0U);
}

}  // namespace

void formatRating(float rating, std::string& out) {
    const auto bits = std::bit_cast<std::uint32_t>(rating);
    // Negative values (and −0), infinities, NaN and large values go the general way.
    if ((bits >> 31) != 0 || !(rating < kFastLimit)) {
        formatGeneral(rating, out);
        return;
    }
    std::uint64_t value = hundredths(bits);
    // Written backwards from the last decimal: two decimals, the point, then at least one digit.
    char buffer[24];
    char* begin = buffer + sizeof buffer;
    for (int digit = 0; digit < 2; ++digit) {
        *--begin = static_cast<char>('0' + value % 10U);
        value /= 10U;
    }
    *--begin = '.';
    do {
        *--begin = static_cast<char>('0' + value % 10U);
        value /= 10U;
    } while (value != 0);
    out.assign(begin, static_cast<std::size_t>(buffer + sizeof buffer - begin));
}
