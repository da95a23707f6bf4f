// Writing the report's files without following a link planted where a file is to be created.
#pragma once

#include <filesystem>
#include <string_view>

#include "host/base/result.h"

namespace korvel::report {

// Creates or truncates `path` and writes `bytes`; a symbolic link at `path` is refused, not followed.
// Every write and the close are checked; the error names the path.
Result<std::filesystem::path> writeOutputFile(const std::filesystem::path& path, std::string_view bytes);

// Creates `folder` (and its parents) unless it exists; refuses one that is a link or not a folder.
Result<std::filesystem::path> makeOutputFolder(const std::filesystem::path& folder);

}  // namespace korvel::report
