// O_NOFOLLOW on the last component: a link an attacker placed in the output folder makes the open fail.
#include "host/report/output_file.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korvel::report {
namespace {

namespace fs = std::filesystem;

Error failure(const fs::path& path, const std::string& what) { return Error{path.string() + ": " + what}; }

}  // namespace

Result<fs::path> writeOutputFile(const fs::path& path, std::string_view bytes) {
    int flags = O_WRONLY | O_CREAT | O_TRUNC;
#if defined(O_NOFOLLOW)
    flags |= O_NOFOLLOW;
#else
    // No such flag here: refuse a link found in place (a narrower guard, but the same rule).
    std::error_code linkError;
    if (fs::is_symlink(fs::symlink_status(path, linkError))) return failure(path, "is a symbolic link; not followed");
#endif
#if defined(O_BINARY)
    flags |= O_BINARY;
#endif
#if defined(O_CLOEXEC)
    flags |= O_CLOEXEC;
#endif
    const int descriptor = ::open(path.string().c_str(), flags, 0644);
    if (descriptor < 0) {
        if (errno == ELOOP) return failure(path, "is a symbolic link; not followed");
        return failure(path, std::string("cannot create: ") + std::strerror(errno));
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const auto chunk = ::write(descriptor, bytes.data() + written, static_cast<unsigned>(std::min<std::size_t>(
                                                                          bytes.size() - written, 1U << 30)));
        if (chunk < 0 && errno == EINTR) continue;
        if (chunk <= 0) {
            const std::string reason = std::strerror(errno);
            ::close(descriptor);
            return failure(path, "cannot write: " + reason);
        }
        written += static_cast<std::size_t>(chunk);
    }
    if (::close(descriptor) != 0) return failure(path, std::string("cannot write: ") + std::strerror(errno));
    return path;
}

Result<fs::path> makeOutputFolder(const fs::path& folder) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    if (fs::is_symlink(status)) return failure(folder, "is a symbolic link; not followed");
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) return failure(folder, "is not a folder");
        return folder;
    }
    fs::create_directories(folder, error);
    if (error) return failure(folder, "cannot create: " + error.message());
    return folder;
}

}  // namespace korvel::report
