// Floats as text: the shortest form that reads back to the same value.
#pragma once

#include <string>

namespace korvel::base {

// Shortest text that reads back as the same single-precision value.
std::string shortestFloat(float value);

}  // namespace korvel::base
