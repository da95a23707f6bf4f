// The saved-match files named on a command line: files as given, folders searched for *.replay, each
// match counted once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace korvel::replay {

// A path given or found that gives no file to read.
struct RefusedPath {
    std::filesystem::path path;
    std::string error;  // names the path and the reason, printable as it stands
};

struct FoundReplays {
    std::vector<std::filesystem::path> files;  // in argument order; a folder's files sorted by path
    std::vector<RefusedPath> refused;          // folders that could not be listed, then refused files
    // Paths left out without an error, each a printable line: a file named twice, a copy of a match
    // already counted, a link back to a folder already searched.
    std::vector<std::string> leftOut;
    // Files kept that a reader should hear about, each a printable line: two files alike in their sizes
    // and CRCs but not in their bytes (both kept), a file that changed while it was compared.
    std::vector<std::string> notes;
};

// What happens to a path that is not a regular file: the reader refuses it with its own message, or
// the walk refuses it unopened (a FIFO would otherwise block the first open).
enum class NonRegular { LeaveToReader, Refuse };

// Whether two files holding the same bytes count as one match (a history) or as two files (a listing).
enum class SameBytes { CountOnce, CountEach };

// Whether a link to a folder found in a folder is searched (rate, report), or left out with a note (watch,
// which lists its folders again and again: a link up to `/` would have it search the whole machine each time).
enum class FolderLinks { Follow, LeaveOut };

// Every file whose name ends in ".replay" (in any case) under each folder, at any depth. A link to a
// folder is followed once (unless FolderLinks::LeaveOut): a folder reached again (a loop, or two ways in) is not searched twice. A
// folder or subfolder that cannot be listed is refused, as is a run that finds no file at all. A path
// that is not a folder is taken as it stands, whatever its name. A file reached twice (by the same
// resolved path) is counted once, the later left out; with SameBytes::CountOnce, so is a file holding the
// same bytes as one already found. Copies are looked for by each file's own fingerprint (its size and its
// sections' sizes and CRCs, from its first bytes), read on `workers` threads; only files that share one
// are read and compared.
FoundReplays findReplayFiles(const std::vector<std::string>& paths, NonRegular nonRegular = NonRegular::LeaveToReader,
                             SameBytes sameBytes = SameBytes::CountEach, FolderLinks folderLinks = FolderLinks::Follow,
                             std::size_t workers = 1);

}  // namespace korvel::replay
