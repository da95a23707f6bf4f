// Reading a file named by the user: only a regular file, opened without waiting, read in bounded steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "host/base/result.h"

namespace korvel::base {

// An open regular file. A FIFO, device, socket or folder is refused when opened (a FIFO would wait for
// a writer, a device such as /dev/zero never ends), so whatever a read asks for is bounded by the caller.
// How the path is written in the errors: made safe for a terminal, for errors printed as they stand,
// or as it is, for a caller that keeps raw text and escapes it once for the medium it writes to.
enum class PathInErrors { TerminalSafe, Raw };

class InputFile {
public:
    // Errors read "PATH: is a FIFO, not a regular file", "PATH: cannot open: REASON" and the like.
    static Result<std::unique_ptr<InputFile>> open(const std::filesystem::path& path,
                                                   PathInErrors form = PathInErrors::TerminalSafe);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::uint64_t size() const { return size_; }  // bytes, when opened
    // Appends up to `count` more bytes to `bytes`, fewer only at the end of the file.
    Result<std::size_t> readInto(std::string& bytes, std::size_t count);
    // Fills `into` from `offset` on, fewer bytes only at the end of the file. Where readInto carries on
    // from afterwards is not defined: a file is read one way or the other.
    Result<std::size_t> readAt(std::uint64_t offset, std::span<std::uint8_t> into);
    // Whether the file still has the size and modification time it had when opened: a writer that
    // came between makes a read of it a mixture of two versions.
    bool unchangedSinceOpened() const;

private:
    InputFile(std::filesystem::path path, PathInErrors form, int descriptor, std::uint64_t size, std::int64_t modified);

    std::filesystem::path path_;
    PathInErrors form_;
    int descriptor_;
    std::uint64_t size_;
    std::int64_t modified_;  // nanoseconds where the system keeps them
};

// The whole file, refused when it holds more than `limit` bytes ("PATH: is N bytes, more than the
// limit of M"); `what` names the kind of file in that message ("scenario file").
Result<std::string> readWholeFile(const std::filesystem::path& path, std::size_t limit, std::string_view what,
                                  PathInErrors form = PathInErrors::TerminalSafe);

}  // namespace korvel::base
