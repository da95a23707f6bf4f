// What a path holds when it is not a plain file, in words for a message.
#pragma once

#include <string_view>

namespace korvel::base {

// "a folder", "a FIFO", "a character device", "a block device", "a socket", else "not a plain file",
// from a stat mode.
std::string_view fileKindName(unsigned mode);

}  // namespace korvel::base
