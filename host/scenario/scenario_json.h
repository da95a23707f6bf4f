// Scenario JSON read strictly: keys in file order, a key twice in one object refused, nesting bounded.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "host/base/result.h"

namespace korvel::scenario {

// Keeps keys in file order, so settings are written and problems found in the order the author wrote them.
using Json = nlohmann::ordered_json;

// A problem found while reading; caught at the top and turned into the message.
struct Invalid {
    std::string where;  // "steps[3].event"; empty for the file as a whole
    std::string what;
};

// A key of the file joined to a path ("steps[3].event"), made safe to print.
std::string childPath(const std::string& where, std::string_view key);
// An array element's path: "steps[3]".
std::string elementPath(const std::string& where, std::size_t index);

// Parses TEXT. The error is what follows the file's name in a message: ": WHERE: WHAT" (a key that
// appears twice, nesting past MOST_NESTING levels) or ":LINE:COLUMN: malformed JSON: ...".
Result<Json> parseStrictJson(std::string_view text, int mostNesting);

}  // namespace korvel::scenario
