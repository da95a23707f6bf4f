// ENOENT on every system; Windows' own "file not found" and "path not found" where a filesystem call gives them.
#include "host/base/missing_path.h"

#include <cerrno>

namespace korvel::base {

bool isMissingPath(int errnoValue) { return errnoValue == ENOENT; }

bool isMissingPath(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory) return true;
#if defined(_WIN32)
    constexpr int kFileNotFound = 2;  // ERROR_FILE_NOT_FOUND
    constexpr int kPathNotFound = 3;  // ERROR_PATH_NOT_FOUND
    if (error.category() == std::system_category())
        return error.value() == kFileNotFound || error.value() == kPathNotFound;
#endif
    return false;
}

}  // namespace korvel::base
