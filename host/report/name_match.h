// Player names as people type them: without regard to case, and the nearest names when none match.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel::report {

// ASCII letters folded to lower case; other bytes kept, so any UTF-8 name folds to UTF-8.
std::string foldedName(std::string_view name);

bool sameName(std::string_view a, std::string_view b);

// Up to three of `names` nearest to `wanted` by edit distance over folded names (ties by name), within
// a third of the longer length, at least 2.
std::vector<std::string> nearestNames(std::string_view wanted, const std::vector<std::string>& names);

// Orders names as people read: folded first, then bytes, so "ada" sits beside "Ada" and before "Zuko".
bool readingOrder(std::string_view a, std::string_view b);

}  // namespace korvel::report
