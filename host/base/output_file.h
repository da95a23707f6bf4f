// Creating a file the user asked for: written to a temporary beside it and renamed into place only
// when whole, so a full disk or a size limit leaves the previous file as it was; never written through
// a symbolic link or into a FIFO or device planted at its name; every write and the close checked.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/base/result.h"

namespace korvel::base {

// One output file in the making. Bytes go to a new temporary beside the target; commit() renames it
// over the target. Dropped without a commit (or after a failed write), the temporary is removed and
// the target is left as it was. Errors read "cannot write PATH: REASON".
class AtomicOutput {
public:
    // Refuses at once a target that is there and is not a regular file ("cannot write PATH: it is a
    // FIFO, not a regular file"; a symbolic link: "it is a symbolic link, which is not followed").
    // `mode` sets the new file's permissions; without it a file already there keeps its own and a
    // new one gets the usual 0666 less the umask.
    static Result<AtomicOutput> open(const std::filesystem::path& target,
                                     std::optional<std::filesystem::perms> mode = std::nullopt);
    AtomicOutput(AtomicOutput&& other) noexcept;
    AtomicOutput& operator=(AtomicOutput&& other) noexcept;
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;
    ~AtomicOutput();

    // Appends bytes; after a failure every later call returns the first error.
    Result<std::monostate> write(std::string_view bytes);
    // Flushes and closes the temporary, so that a set of files can all be finished before any is renamed.
    Result<std::monostate> finish();
    // finish(), then the rename into place.
    Result<std::monostate> commit();

    const std::filesystem::path& target() const { return target_; }

private:
    AtomicOutput(std::filesystem::path target, std::filesystem::path temporary, int descriptor);
    Result<std::monostate> failWith(std::string message);
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int descriptor_ = -1;
    std::string error_;  // the first failure, if any
    bool committed_ = false;
};

// Finishes every output, then renames each into place, holding an advisory lock on the first one's
// folder meanwhile, so that two runs writing the same set of files into one folder do not interleave
// and a failure while writing leaves every target as it was. The first error is returned.
Result<std::monostate> commitTogether(std::vector<AtomicOutput>& outputs);
// The same, holding the lock on LOCK_FOLDER: the folder a set of files belongs to when its first one is not in it.
Result<std::monostate> commitTogether(std::vector<AtomicOutput>& outputs, const std::filesystem::path& lockFolder);

// The whole of BYTES as PATH, through an AtomicOutput.
Result<std::monostate> writeOutputFile(const std::filesystem::path& path, std::string_view bytes);

// The same, except that a regular file (not a link) at PATH that already holds exactly BYTES is left as
// it is: a report made again over the same matches then costs a read a page, not a file made and renamed.
Result<std::monostate> writeOutputFileUnlessSame(const std::filesystem::path& path, std::string_view bytes);

// BYTES for PATH, finished in a temporary beside it for a commitTogether with other files; nothing when a
// regular file at PATH already holds exactly BYTES. Dropped uncommitted, the temporary goes.
Result<std::optional<AtomicOutput>> prepareOutputFileUnlessSame(const std::filesystem::path& path,
                                                                std::string_view bytes);

// The same with the new file's permissions set (else the usual 0666 less the umask).
Result<std::monostate> replaceFile(const std::filesystem::path& path, std::string_view bytes,
                                   std::optional<std::filesystem::perms> mode);

// Whether a link found at an output folder's name is followed: yes for a folder the user named, no
// for one the tool names inside it, where a planted link would send the files elsewhere.
enum class FolderLink { Follow, Refuse };

// Creates FOLDER and its parents unless it is there; refuses a file there, and with
// FolderLink::Refuse a link. Errors read "output folder FOLDER: REASON".
Result<std::monostate> makeOutputFolder(const std::filesystem::path& folder, FolderLink link);

}  // namespace korvel::base
