// Header dates in one sortable form, for ordering matches and showing the range they span.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel::report {

// "YYYY-MM-DD HH-MM-SS" (and the older "YYYY-MM-DD:HH-MM") as "YYYY-MM-DD HH:MM:SS", which sorts in
// time order; nothing for text of any other shape.
std::optional<std::string> sortableDate(std::string_view stored);

}  // namespace korvel::report
