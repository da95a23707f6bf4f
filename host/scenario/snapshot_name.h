// The rule for snapshot names: a plain file name that cannot leave the output folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel::scenario {

// Longest name accepted, in bytes; leaves room for the longest suffix within common file-name limits.
inline constexpr std::size_t kLongestSnapshotName = 200;

// Why `name` is not a plain file name, or nothing when it is one.
std::optional<std::string> snapshotNameProblem(std::string_view name);

// Two names with the same key would write the same files on a case-insensitive file system.
std::string snapshotFileKey(std::string_view name);

}  // namespace korvel::scenario
