// Outside text made safe for the draw log and the call trace, byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace korvel::base {

// Text quoted for the draw log: printable ASCII as is, `"` and `\` escaped, other bytes as \xHH.
std::string quoteDrawText(std::string_view text);

}  // namespace korvel::base
