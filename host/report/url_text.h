// Outside text made safe as a relative URL path: every byte but unreserved ones and '/' percent-encoded,
// so a file named "a#1.replay" or "c%41.png", or with bytes that are not UTF-8, links to itself.
#pragma once

#include <string>
#include <string_view>

namespace korvel::report {

std::string urlPath(std::string_view path);

}  // namespace korvel::report
