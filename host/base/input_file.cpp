// Regular files only, opened without blocking, read in steps the caller bounds.
#include "host/base/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/base/file_descriptor.h"
#include "host/base/file_kind.h"
#include "host/base/missing_path.h"
#include "host/base/terminal_text.h"

namespace korvel::base {

namespace {

#if defined(_WIN32)
// Opened by the wide path, so non-ASCII names keep their characters; _O_BINARY keeps the bytes as
// they are, CR LF included.
int openForReading(const std::filesystem::path& path) { return _wopen(path.c_str(), _O_RDONLY | _O_BINARY); }
#else
// Non-blocking, so that opening a FIFO does not wait for a writer before it can be refused.
int openForReading(const std::filesystem::path& path) {
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal before it is
    // refused; O_CLOEXEC keeps the descriptor out of child processes.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
#endif

std::string shown(const std::filesystem::path& path, PathInErrors form) {
    return form == PathInErrors::Raw ? path.string() : terminalText(path.string(), false);
}

// Windows keeps whole seconds only; they are scaled to nanoseconds so both sides of the comparison
// use one unit.
std::int64_t modifiedNanoseconds(const struct stat& status) {
#if defined(_WIN32)
    return static_cast<std::int64_t>(status.st_mtime) * 1'000'000'000;
#else
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
#endif
}

// One positioned read; on Windows, which has no pread for descriptors, a seek and a read.
long readDescriptorAt(int descriptor, std::uint8_t* into, std::size_t count, std::uint64_t offset) {
#if defined(_WIN32)
    // The seek moves the descriptor's shared position, which is why the header leaves readInto's
    // position undefined after readAt.
    if (_lseeki64(descriptor, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
    return readDescriptor(descriptor, reinterpret_cast<char*>(into), count);
#else
    return ::pread(descriptor, into, count, static_cast<off_t>(offset));
#endif
}

}  // namespace

InputFile::InputFile(std::filesystem::path path, PathInErrors form, int descriptor, std::uint64_t size,
                     std::int64_t modified)
    : path_(std::move(path)), form_(form), descriptor_(descriptor), size_(size), modified_(modified) {}

InputFile::~InputFile() { closeDescriptor(descriptor_); }

Result<std::unique_ptr<InputFile>> InputFile::open(const std::filesystem::path& path, PathInErrors form) {
#if defined(_WIN32)
    // Windows refuses to open a folder at all ("permission denied"): say what it is instead.
    std::error_code folderError;
    if (std::filesystem::is_directory(path, folderError))
        return Error{shown(path, form) + ": is a folder, not a regular file"};
#endif
    const int descriptor = openForReading(path);
    if (descriptor < 0) {
        if (isMissingPath(errno)) return Error{shown(path, form) + ": " + std::string(kNoSuchPath)};
        return Error{shown(path, form) + ": cannot open: " + std::strerror(errno)};
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        // errno is saved first because closeDescriptor may overwrite it.
        const int reason = errno;
        closeDescriptor(descriptor);
        return Error{shown(path, form) + ": cannot read its status: " + std::strerror(reason)};
    }
    // Only regular files pass; any other kind closes the descriptor and is named in words by
    // fileKindName.
    if (!S_ISREG(status.st_mode)) {
        closeDescriptor(descriptor);
        return Error{shown(path, form) + ": is " + std::string(fileKindName(status.st_mode)) + ", not a regular file"};
    }
    // The size and modification time from this fstat are the baseline that unchangedSinceOpened
    // compares against later.
    return std::unique_ptr<InputFile>(
        new InputFile(path, form, descriptor, static_cast<std::uint64_t>(status.st_size), modifiedNanoseconds(status)));
}

Result<std::size_t> InputFile::readInto(std::string& bytes, std::size_t count) {
    // The string grows one step at a time, not by all of count at once. Asking for limit+1 bytes
    // of a small file therefore allocates at most one step beyond what is read.
    constexpr std::size_t kStep = std::size_t{1} << 20;  // a file that grows while read costs no more than this
    std::size_t got = 0;
    while (got < count) {
        const std::size_t chunk = std::min(kStep, count - got);
        const std::size_t before = bytes.size();
        bytes.resize(before + chunk);
        const long n = readDescriptor(descriptor_, bytes.data() + before, chunk);
        // An interrupted read is retried, with the string put back to the length it had before.
        if (n < 0 && errno == EINTR) {
            bytes.resize(before);
            continue;
        }
        if (n < 0) {
            const int reason = errno;
            bytes.resize(before);
            return Error{shown(path_, form_) + ": cannot read: " + std::strerror(reason)};
        }
        bytes.resize(before + static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
        // Zero bytes is end of file: fewer than count are returned, and the string has already
        // been trimmed to what was read.
        if (n == 0) break;
    }
    return got;
}

Result<std::size_t> InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) {
    std::size_t got = 0;
    while (got < into.size()) {
        // Each call asks only for what is still missing, at offset plus what is already in, so a
        // short read carries on where it stopped.
        const long n = readDescriptorAt(descriptor_, into.data() + got, into.size() - got, offset + got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Error{shown(path_, form_) + ": cannot read: " + std::strerror(errno)};
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// A failed fstat counts as changed.
bool InputFile::unchangedSinceOpened() const {
    struct stat status {};
    return ::fstat(descriptor_, &status) == 0 && static_cast<std::uint64_t>(status.st_size) == size_ &&
           modifiedNanoseconds(status) == modified_;
}

Result<std::string> readWholeFile(const std::filesystem::path& path, std::size_t limit, std::string_view what,
                                  PathInErrors form) {
    auto file = InputFile::open(path, form);
    if (!file) return Error{file.error()};
    const auto tooLarge = [&](std::uint64_t size) {
        return Error{shown(path, form) + ": is " + std::to_string(size) + " bytes, more than the " + std::string(what) +
                     " limit of " + std::to_string(limit)};
    };
    // The size at opening is checked first, so a file far over the limit is refused without
    // reading any of it.
    if ((*file)->size() > limit) return tooLarge((*file)->size());
    std::string bytes;
    // One byte past the limit tells a file that grew since it was opened.
    auto read = (*file)->readInto(bytes, limit + 1);
    if (!read) return Error{read.error()};
    // A file that grew past the limit after opening fills limit+1 bytes. With limit 100, a file
    // that was 90 bytes when opened and grew to 200 is refused as "is 101 bytes".
    if (bytes.size() > limit) return tooLarge(bytes.size());
    return bytes;
}

}  // namespace korvel::base
