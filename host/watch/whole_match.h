// Whether a saved match's bytes are the whole file the game meant to write: a file cut short, still
// growing or damaged is not taken for a match (and not rated header-only) while it is watched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel::watch {

// Nothing when the header and the body are each as long as the file says, each with its CRC right and
// nothing after the body; else why not, as raw text.
std::optional<std::string> notWholeMatch(std::string_view bytes);

}  // namespace korvel::watch
