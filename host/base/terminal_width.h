// How wide the terminal is, and text cut to fit it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::base {

// The columns of the terminal on `fd`: COLUMNS when it holds a whole number above 0 (the shell's
// word, and a test's), else the terminal's own size; none when `fd` is no terminal.
std::optional<std::size_t> terminalColumns(int fd);

// Characters (UTF-8 code points) in printable text, as terminalText makes it.
std::size_t displayColumns(std::string_view text);

// `text` when it fits in `columns` characters; else its first columns-1 characters and "…".
std::string cutToColumns(std::string_view text, std::size_t columns);

}  // namespace korvel::base
