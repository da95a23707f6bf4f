// Outside text made safe for a CSV cell: quoted where the format needs it, and never a formula.
#pragma once

#include <string>
#include <string_view>

namespace korvel::base {

// A text cell. One that a spreadsheet would run as a formula (starting with =, +, -, @, tab or CR)
// gets a leading apostrophe; a cell holding a comma, quote or line break is quoted, quotes doubled.
// Other controls (a NUL, an escape), bidirectional controls and broken UTF-8 are written as \xHH, as
// on the terminal; a backslash stays as it is, so a message already made printable is not changed.
// Numbers the host writes itself go into the file as they are, not through here.
std::string csvCell(std::string_view text);

}  // namespace korvel::base
