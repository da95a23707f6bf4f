// Messages for whole-number arguments.
#include "host/base/whole_number.h"

#include "host/base/terminal_text.h"

namespace korvel::base {

// Quoted through terminalText, so "12a" reads "\"12a\" is not a whole number".
std::string notWholeNumberMessage(std::string_view text) { return terminalText(text, true) + " is not a whole number"; }

// A range of 1 to 7680 against "0" reads "\"0\" is out of range (1..7680)".
std::string outOfRangeMessage(std::string_view text, std::int64_t lowest, std::uint64_t highest) {
    return terminalText(text, true) + " is out of range (" + std::to_string(lowest) + ".." + std::to_string(highest) +
           ")";
}

}  // namespace korvel::base
