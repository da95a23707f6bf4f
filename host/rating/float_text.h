// Numbers of the rating model as text: the shortest form that reads back to the same float.
#pragma once

#include <string>

namespace korvel::rating {

// Shortest text that reads back as the same single-precision value.
std::string shortestFloat(float value);

}  // namespace korvel::rating
