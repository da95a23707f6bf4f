// A header's match date, stored in one of two shapes, as one sortable form and as the form people read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel::replay {

// "YYYY-MM-DD HH-MM-SS" (and the older "YYYY-MM-DD:HH-MM") as "YYYY-MM-DD HH:MM:SS", which sorts in
// time order; nothing for text of any other shape.
std::optional<std::string> sortableDate(std::string_view stored);

// The date every command and page shows: "2018-09-30 00:40"; "undated" for none; text of any other
// shape as stored (not escaped).
std::string shownDate(std::string_view stored);

// Its day alone, where a chart or a range has room for no more: "2018-09-30", else as shownDate.
std::string shownDay(std::string_view stored);

}  // namespace korvel::replay
