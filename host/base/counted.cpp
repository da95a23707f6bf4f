// Counted nouns.
#include "host/base/counted.h"

namespace korvel::base {

// An empty PLURAL adds "s" to SINGULAR, so counted(3, "player") gives "3 players" and counted(1,
// "match", "matches") gives "1 match".
std::string counted(std::size_t count, std::string_view singular, std::string_view plural) {
    std::string text = std::to_string(count) + ' ';
    if (count == 1) return text.append(singular);
    if (plural.empty()) return text.append(singular).append("s");
    return text.append(plural);
}

}  // namespace korvel::base
