// Output files opened with O_NOFOLLOW, written whole, closed with the result checked.
#include "host/base/output_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/base/file_descriptor.h"
#include "host/base/terminal_text.h"

namespace korvel::host {

namespace {

#if defined(_WIN32)
// Windows has no O_NOFOLLOW; symbolic links there need privileges to make.
int openForWriting(const std::filesystem::path& path) {
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
#else
int openForWriting(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
}
#endif

// Writes all of `bytes` and closes; the error names `path`.
Result<std::monostate> writeAndClose(int descriptor, const std::filesystem::path& path, std::string_view bytes) {
    const auto failed = [&](int reason) {
        return Error{"cannot write " + terminalText(path.string(), false) + ": " + std::strerror(reason)};
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = writeDescriptor(descriptor, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int reason = n < 0 ? errno : EIO;
            closeDescriptor(descriptor);
            return failed(reason);
        }
        done += static_cast<std::size_t>(n);
    }
    if (closeDescriptor(descriptor) != 0) return failed(errno);
    return std::monostate{};
}

}  // namespace

Result<std::monostate> writeOutputFile(const std::filesystem::path& path, std::string_view bytes) {
    const auto failed = [&](int reason) {
        return Error{"cannot write " + terminalText(path.string(), false) + ": " + std::strerror(reason)};
    };
    const int descriptor = openForWriting(path);
    if (descriptor < 0) {
        const int reason = errno;
#if !defined(_WIN32)
        struct stat status {};
        if (reason == ELOOP && ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
            return Error{"cannot write " + terminalText(path.string(), false) +
                         ": it is a symbolic link, which is not followed"};
        }
#endif
        return failed(reason);
    }
    return writeAndClose(descriptor, path, bytes);
}

Result<std::monostate> replaceFile(const std::filesystem::path& path, std::string_view bytes,
                                   std::optional<std::filesystem::perms> mode) {
    const auto failed = [&](const std::filesystem::path& what, int reason) {
        return Error{"cannot write " + terminalText(what.string(), false) + ": " + std::strerror(reason)};
    };
#if defined(_WIN32)
    const std::filesystem::path temporary = path.string() + ".tmp";
    const int descriptor = openForWriting(temporary);
#else
    std::string pattern = path.string() + ".XXXXXX";
    const int descriptor = ::mkstemp(pattern.data());  // O_EXCL: a name planted in advance is never used
    const std::filesystem::path temporary = pattern;
#endif
    if (descriptor < 0) return failed(temporary, errno);
    std::error_code ignored;
#if !defined(_WIN32)
    const auto permissions = mode ? static_cast<mode_t>(*mode & std::filesystem::perms::mask) : [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    if (::fchmod(descriptor, permissions) != 0) {
        const int reason = errno;
        closeDescriptor(descriptor);
        std::filesystem::remove(temporary, ignored);
        return failed(temporary, reason);
    }
#else
    (void)mode;
#endif
    auto written = writeAndClose(descriptor, temporary, bytes);
    if (!written) {
        std::filesystem::remove(temporary, ignored);
        return written;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, ignored);
        return Error{"cannot replace " + terminalText(path.string(), false) + ": " + error.message()};
    }
    return std::monostate{};
}

Result<std::monostate> makeOutputFolder(const std::filesystem::path& folder, FolderLink link) {
    const std::string shown = "output folder " + terminalText(folder.string(), false);
    std::error_code error;
    if (link == FolderLink::Refuse && std::filesystem::is_symlink(std::filesystem::symlink_status(folder, error))) {
        return Error{shown + ": is a symbolic link; not followed"};
    }
    const auto status = std::filesystem::status(folder, error);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_directory(status)) return Error{shown + ": exists and is not a folder"};
        return std::monostate{};
    }
    std::filesystem::create_directories(folder, error);
    if (error) return Error{shown + ": cannot be created: " + error.message()};
    return std::monostate{};
}

}  // namespace korvel::host
