// Terminal width: COLUMNS first, then the terminal's window size.
#include "host/base/terminal_width.h"

#include <cstdlib>

#if !defined(_WIN32)
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "host/base/whole_number.h"

namespace korvel::base {
namespace {

// Every byte except a UTF-8 continuation byte (10xxxxxx) starts a character.
bool startsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::optional<std::size_t> terminalColumns(int fd) {
    if (const char* columns = std::getenv("COLUMNS"); columns != nullptr) {
        // The least of 1 makes a COLUMNS of "0", or of text that is no number, fall through to the
        // terminal's size.
        if (auto parsed = parseWholeNumber<std::uint32_t>(columns, 1); parsed) return *parsed;
    }
#if !defined(_WIN32)
    winsize size{};
    // A reported width of 0 is taken as unknown.
    if (isatty(fd) != 0 && ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
#else
    (void)fd;
#endif
    return std::nullopt;
}

std::size_t displayColumns(std::string_view text) {
    std::size_t count = 0;
    // Counts code points, not cells: a double-width character counts as one.
    for (const char byte : text) count += startsCharacter(byte) ? 1 : 0;
    return count;
}

std::string cutToColumns(std::string_view text, std::size_t columns) {
    if (displayColumns(text) <= columns) return std::string(text);
    // Zero columns gives an empty string rather than an ellipsis, and keeps columns - 1 below from
    // wrapping.
    if (columns == 0) return "";
    std::size_t kept = 0;
    std::size_t end = 0;
    // Stops at the byte that starts character number COLUMNS: "abcdef" in 4 columns ends at 3,
    // giving "abc…".
    for (; end < text.size(); ++end) {
        if (startsCharacter(text[end]) && kept++ == columns - 1) break;
    }
    return std::string(text.substr(0, end)) + "…";
}

}  // namespace korvel::base
