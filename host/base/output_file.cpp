// Output files made whole beside their target and renamed into place.
#include "host/base/output_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#if !defined(_WIN32)
#include <sys/file.h>
#endif

#include "host/base/file_descriptor.h"
#include "host/base/file_kind.h"
#include "host/base/missing_path.h"
#include "host/base/terminal_text.h"

namespace korvel::base {

namespace {

#if !defined(_WIN32)
// TARGET.XXXXXX, made new (O_EXCL: a name planted in advance is never used) with mode 0666, so that the
// kernel applies the umask: asking for the umask sets it, which races with files made on other threads.
int makeTemporary(const std::string& target, std::string& name) {
    // sizeof kLetters - 1 leaves out the terminating NUL, so each of the six picks is one of the
    // 62 letters and digits.
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    // Up to 100 names are tried. Only EEXIST (the name is taken) leads to another try; any other
    // failure returns -1 at once, with errno set for the caller.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".";
        for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        // O_NOFOLLOW also refuses a link that sits at the chosen name.
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}
#endif

std::string cannotWrite(const std::filesystem::path& path, std::string_view reason) {
    return "cannot write " + terminalText(path.string(), false) + ": " + std::string(reason);
}

// The temporary beside TARGET could not be made (errno says why): a folder that is not there is named as the
// target's, in the words every command uses for a missing path.
std::string cannotMakeTemporary(const std::filesystem::path& target, const std::filesystem::path& temporary) {
    if (isMissingPath(errno)) return cannotWrite(target, kNoSuchPath);
    return cannotWrite(temporary, std::strerror(errno));
}

// What is at the target's name, without following a link there: an error unless nothing or a regular
// file. Checked before anything is made, so a FIFO at the name is refused rather than waited on.
Result<std::optional<std::filesystem::perms>> existingTarget(const std::filesystem::path& target) {
#if defined(_WIN32)
    std::error_code error;
    const auto status = std::filesystem::symlink_status(target, error);
    // Nothing at the name gives an empty optional: there is no mode to keep, and the target may be
    // made.
    if (!std::filesystem::exists(status)) return std::optional<std::filesystem::perms>{};
    if (std::filesystem::is_symlink(status))
        return Error{cannotWrite(target, "it is a symbolic link, which is not followed")};
    if (!std::filesystem::is_regular_file(status)) return Error{cannotWrite(target, "it is not a regular file")};
    return std::optional<std::filesystem::perms>{status.permissions()};
#else
    struct stat status {};
    // lstat rather than stat, so a link is seen as a link and refused below instead of followed.
    if (::lstat(target.c_str(), &status) != 0) {
        if (errno == ENOENT) return std::optional<std::filesystem::perms>{};
        return Error{cannotWrite(target, std::strerror(errno))};
    }
    if (S_ISLNK(status.st_mode)) return Error{cannotWrite(target, "it is a symbolic link, which is not followed")};
    if (!S_ISREG(status.st_mode)) {
        return Error{
            cannotWrite(target, "it is " + std::string(fileKindName(status.st_mode)) + ", not a regular file")};
    }
    // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits, so the mode
    // can be given to the temporary.
    return std::optional<std::filesystem::perms>{static_cast<std::filesystem::perms>(status.st_mode & 07777)};
#endif
}

// Whether the regular file at TARGET, not followed through a link, holds exactly BYTES. Anything
// unexpected (no file, another kind, another size, a read that fails) says no, and the file is written.
bool holdsExactly(const std::filesystem::path& target, std::string_view bytes) {
    // The same refusals as a write: a link, or any kind other than a regular file, never counts as
    // holding the bytes.
    auto existing = existingTarget(target);
    if (!existing || !*existing) return false;
#if defined(_WIN32)
    const int descriptor = _wopen(target.c_str(), _O_RDONLY | _O_BINARY);
#else
    // O_NOFOLLOW and the fstat check below refuse a name that was replaced between existingTarget
    // and this open.
    const int descriptor = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
#endif
    if (descriptor < 0) return false;
    struct Closer {
        int descriptor;
        ~Closer() { closeDescriptor(descriptor); }
    } closer{descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) != bytes.size())
        return false;
    // The file is compared 64 KiB at a time as it is read, and is never held whole.
    char chunk[1 << 16];
    std::size_t done = 0;
    for (;;) {
        const long n = readDescriptor(descriptor, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // End of file counts as a match only when every byte of BYTES was seen, so a file that
        // shrank says no.
        if (n == 0) return done == bytes.size();
        const auto got = static_cast<std::size_t>(n);
        // A chunk that runs past BYTES means the file grew after the fstat; otherwise the chunk is
        // compared with the same span of BYTES.
        if (got > bytes.size() - done || bytes.compare(done, got, std::string_view(chunk, got)) != 0) return false;
        done += got;
    }
}

}  // namespace

AtomicOutput::AtomicOutput(std::filesystem::path target, std::filesystem::path temporary, int descriptor)
    : target_(std::move(target)), temporary_(std::move(temporary)), descriptor_(descriptor) {}

// The moved-from object is left with no descriptor and committed_ true, so its destructor neither
// closes the descriptor nor removes the temporary now owned here.
AtomicOutput::AtomicOutput(AtomicOutput&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::move(other.temporary_)),
      descriptor_(std::exchange(other.descriptor_, -1)), error_(std::move(other.error_)),
      committed_(std::exchange(other.committed_, true)) {}

AtomicOutput& AtomicOutput::operator=(AtomicOutput&& other) noexcept {
    if (this != &other) {
        // What this object held is discarded first: its descriptor is closed and its uncommitted
        // temporary is removed.
        discard();
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        error_ = std::move(other.error_);
        committed_ = std::exchange(other.committed_, true);
    }
    return *this;
}

AtomicOutput::~AtomicOutput() { discard(); }

// Setting committed_ at the end makes a later call, such as the destructor after a failure, remove
// nothing more.
void AtomicOutput::discard() {
    if (descriptor_ >= 0) closeDescriptor(descriptor_);
    descriptor_ = -1;
    // Only an uncommitted temporary is removed; after a commit its name has already been renamed
    // onto the target.
    if (!committed_ && !temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
    committed_ = true;
}

Result<AtomicOutput> AtomicOutput::open(const std::filesystem::path& target,
                                        std::optional<std::filesystem::perms> mode) {
    // The target is checked before any temporary is made, so a link, folder or FIFO at that name
    // leaves nothing behind.
    auto existing = existingTarget(target);
    if (!existing) return Error{existing.error()};
#if defined(_WIN32)
    // Appended to the path itself: the path's narrow text is in the C library's code page, not UTF-8.
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    // The fixed name TARGET.tmp is truncated if it is already there; on Windows the requested mode
    // is not applied.
    const int descriptor = _wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return Error{cannotMakeTemporary(target, temporary)};
    (void)mode;
#else
    std::string name;
    const int descriptor = makeTemporary(target.string(), name);
    const std::filesystem::path temporary = name;
    if (descriptor < 0) return Error{cannotMakeTemporary(target, temporary)};
    // A new file has the usual 0666 less the umask from its creation; only a mode asked for, or the
    // target's own, is set here.
    const std::optional<std::filesystem::perms> permissions = mode ? mode : *existing;
    // perms::mask keeps the permission, set-id and sticky bits. If fchmod fails, the temporary is
    // removed so nothing is left beside the target.
    if (permissions && ::fchmod(descriptor, static_cast<mode_t>(*permissions & std::filesystem::perms::mask)) != 0) {
        const int reason = errno;
        closeDescriptor(descriptor);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Error{cannotWrite(temporary, std::strerror(reason))};
    }
#endif
    return AtomicOutput(target, temporary, descriptor);
}

// The first error is kept, and the temporary is already removed. Every later write, finish and
// commit returns that same error.
Result<std::monostate> AtomicOutput::failWith(std::string message) {
    error_ = std::move(message);
    discard();
    return Error{error_};
}

Result<std::monostate> AtomicOutput::write(std::string_view bytes) {
    if (!error_.empty()) return Error{error_};
    // After finish the descriptor is -1, so a later write fails and discards the output.
    if (descriptor_ < 0) return failWith(cannotWrite(target_, "written after it was finished"));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Short writes loop until every byte is out. A write that returns zero becomes EIO, so the
        // loop cannot spin.
        const long n = writeDescriptor(descriptor_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failWith(cannotWrite(target_, std::strerror(n < 0 ? errno : EIO)));
        done += static_cast<std::size_t>(n);
    }
    return std::monostate{};
}

Result<std::monostate> AtomicOutput::finish() {
    if (!error_.empty()) return Error{error_};
    // Already finished: finish called again, or commit after it, does nothing more here.
    if (descriptor_ < 0) return std::monostate{};
    const int descriptor = std::exchange(descriptor_, -1);
    // A close can be where a failed write shows up, so its error fails the whole output.
    if (closeDescriptor(descriptor) != 0) return failWith(cannotWrite(target_, std::strerror(errno)));
    return std::monostate{};
}

Result<std::monostate> AtomicOutput::commit() {
    if (auto finished = finish(); !finished) return finished;
    // committed_ is true after a commit and in a moved-from object, so committing either of them
    // ends here.
    if (committed_) return failWith(cannotWrite(target_, "committed twice"));
    std::error_code error;
    // On POSIX, rename replaces an existing target in one step, so a reader sees either the old
    // file or the new one whole.
    std::filesystem::rename(temporary_, target_, error);
    if (error) return failWith("cannot replace " + terminalText(target_.string(), false) + ": " + error.message());
    committed_ = true;
    return std::monostate{};
}

// The lock folder is the first output's folder by default. A bare file name has an empty parent,
// which the overload below turns into ".".
Result<std::monostate> commitTogether(std::vector<AtomicOutput>& outputs) {
    if (outputs.empty()) return std::monostate{};
    return commitTogether(outputs, outputs.front().target().parent_path());
}

Result<std::monostate> commitTogether(std::vector<AtomicOutput>& outputs, const std::filesystem::path& lockFolder) {
    // Every output is finished (closed) before the lock is taken, so a close error stops the set
    // before any rename.
    for (auto& output : outputs) {
        if (auto finished = output.finish(); !finished) return finished;
    }
    if (outputs.empty()) return std::monostate{};
#if !defined(_WIN32)
    // Closed (and so unlocked) when this returns; a folder that cannot be opened is simply not locked.
    std::filesystem::path folder = lockFolder;
    if (folder.empty()) folder = ".";
    // An exclusive flock on the folder makes another process that takes the same lock wait until
    // all of this set's renames are done.
    const int lock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock >= 0) {
        // Retried only when a signal interrupts; after any other failure the outputs are committed
        // without the lock.
        while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {}
    }
    struct Unlock {
        int descriptor;
        ~Unlock() {
            if (descriptor >= 0) closeDescriptor(descriptor);
        }
    } unlock{lock};
#else
    (void)lockFolder;
#endif
    // Renamed in order. A failure returns at once: earlier outputs stay renamed, and later ones
    // stay uncommitted until their objects are destroyed and their temporaries removed.
    for (auto& output : outputs) {
        if (auto committed = output.commit(); !committed) return committed;
    }
    return std::monostate{};
}

Result<std::monostate> replaceFile(const std::filesystem::path& path, std::string_view bytes,
                                   std::optional<std::filesystem::perms> mode) {
    auto output = AtomicOutput::open(path, mode);
    if (!output) return Error{output.error()};
    if (auto written = output->write(bytes); !written) return written;
    return output->commit();
}

Result<std::monostate> writeOutputFile(const std::filesystem::path& path, std::string_view bytes) {
    return replaceFile(path, bytes, std::nullopt);
}

Result<std::monostate> writeOutputFileUnlessSame(const std::filesystem::path& path, std::string_view bytes) {
    if (holdsExactly(path, bytes)) return std::monostate{};
    return writeOutputFile(path, bytes);
}

// The output comes back written and closed but not committed, for commitTogether. An empty
// optional means the file already holds the bytes and there is nothing to commit.
Result<std::optional<AtomicOutput>> prepareOutputFileUnlessSame(const std::filesystem::path& path,
                                                                std::string_view bytes) {
    if (holdsExactly(path, bytes)) return std::optional<AtomicOutput>{};
    auto output = AtomicOutput::open(path);
    if (!output) return Error{output.error()};
    if (auto written = output->write(bytes); !written) return Error{written.error()};
    if (auto finished = output->finish(); !finished) return Error{finished.error()};
    return std::optional<AtomicOutput>{std::move(*output)};
}

Result<std::monostate> makeOutputFolder(const std::filesystem::path& folder, FolderLink link) {
    const std::string shown = "output folder " + terminalText(folder.string(), false);
    std::error_code error;
    // symlink_status looks at the name itself, so with Refuse a link is an error even when it
    // points at a folder.
    if (link == FolderLink::Refuse && std::filesystem::is_symlink(std::filesystem::symlink_status(folder, error))) {
        return Error{shown + ": is a symbolic link; not followed"};
    }
    // When links are not refused, status follows a link, so a link to a folder passes as a folder.
    const auto status = std::filesystem::status(folder, error);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_directory(status)) return Error{shown + ": exists and is not a folder"};
        return std::monostate{};
    }
    std::filesystem::create_directories(folder, error);
    if (error) return Error{shown + ": cannot be created: " + error.message()};
    return std::monostate{};
}

}  // namespace korvel::base
