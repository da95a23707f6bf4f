// A colour as "red,green,blue,alpha", for test messages and comparisons.
#pragma once

#include <string>

#include "host/base/rgba.h"

namespace korvel::test {

inline std::string colorText(base::Rgba color) {
    return std::to_string(color.red) + "," + std::to_string(color.green) + "," + std::to_string(color.blue) + "," +
           std::to_string(color.alpha);
}

}  // namespace korvel::test
