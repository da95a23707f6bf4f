// A file's stamp from stat(2): size, modification time in nanoseconds, inode.
#include "host/watch/file_settling.h"

#include <sys/stat.h>

namespace korvel::watch {

std::optional<FileStamp> stampOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const std::int64_t modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return FileStamp{static_cast<std::uint64_t>(info.st_size), modified, info.st_ino};
}

}  // namespace korvel::watch
