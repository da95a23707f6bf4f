// Whole files read in one pass into uninitialised storage, checked against a writer coming between.
#include "host/base/file_bytes.h"

#include <string>

#include "host/base/terminal_text.h"

namespace korvel::base {
namespace {

// Worded as InputFile words its own errors, so a path reads the same in every message about one
// file.
std::string shown(const std::filesystem::path& path, PathInErrors form) {
    return form == PathInErrors::Raw ? path.string() : terminalText(path.string(), false);
}

// Read means the attempt's outcome is final, bytes or an error; Changed means a writer came
// between and the file is read again.
enum class Attempt { Read, Changed };

struct AttemptResult {
    Attempt attempt = Attempt::Read;
    Result<FileBytes> bytes = FileBytes();
};

// The buffer is sized from the size at opening plus one byte. A file that grew fills that extra
// byte, one that shrank comes up short, and one rewritten to the same length is caught by the size
// and time check.
AttemptResult readOnce(const std::filesystem::path& path, std::size_t limit, std::string_view what, PathInErrors form) {
    const auto tooLarge = [&](std::uint64_t size) {
        return Error{shown(path, form) + ": is " + std::to_string(size) + " bytes, more than the " + std::string(what) +
                     " limit of " + std::to_string(limit)};
    };
    auto file = InputFile::open(path, form);
    if (!file) return {Attempt::Read, Error{file.error()}};
    const std::uint64_t size = (*file)->size();
    if (size > limit) return {Attempt::Read, tooLarge(size)};
    // One byte more than the size says whether the file grew since it was opened.
    FileBytes bytes(static_cast<std::size_t>(size) + 1);
    auto got = (*file)->readAt(0, bytes.room());
    if (!got) return {Attempt::Read, Error{got.error()}};
    bytes.setSize(*got);
    if (*got != size || !(*file)->unchangedSinceOpened()) return {Attempt::Changed, FileBytes()};
    return {Attempt::Read, std::move(bytes)};
}

}  // namespace

// make_unique_for_overwrite leaves the bytes uninitialised, so a large file is not zero-filled
// only to be read over.
FileBytes::FileBytes(std::size_t capacity)
    : data_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity)), capacity_(capacity) {}

Result<FileBytes> readWholeFileBytes(const std::filesystem::path& path, std::size_t limit, std::string_view what,
                                     PathInErrors form) {
    // Two attempts: a file changed during the first is read afresh, and a change during the second
    // ends in the error below.
    for (int attempt = 0; attempt < 2; ++attempt) {
        AttemptResult result = readOnce(path, limit, what, form);
        if (result.attempt == Attempt::Read) return std::move(result.bytes);
    }
    return Error{shown(path, form) + ": changed while being read"};
}

}  // namespace korvel::base
