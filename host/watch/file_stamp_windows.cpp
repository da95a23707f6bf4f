// A file's stamp on Windows: size and last write time, through a link as on Linux. No inode: a file
// replaced by one of the same size and time is not seen.
#include "host/watch/file_settling.h"

#include <system_error>

namespace korvel::watch {

std::optional<FileStamp> stampOf(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::status(path, error).type() != std::filesystem::file_type::regular || error)
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(size), static_cast<std::int64_t>(modified.time_since_epoch().count()),
                     0};
}

}  // namespace korvel::watch
