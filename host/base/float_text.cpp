// std::to_chars gives the shortest round-trip text of a float.
#include "host/base/float_text.h"

#include <charconv>

namespace korvel::base {

std::string shortestFloat(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace korvel::base
