// The saved-match files named on a command line: files as given, folders searched for *.replay.
#pragma once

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
};

// What happens to a path that is not a regular file: the reader refuses it with its own message, or
// the walk refuses it unopened (a FIFO would otherwise block the first open).
enum class NonRegular { LeaveToReader, Refuse };

// Every *.replay under each folder, at any depth (links to folders are not followed, so a loop
// cannot run forever); a path that is not a folder is taken as it stands, whatever its name.
FoundReplays findReplayFiles(const std::vector<std::string>& paths, NonRegular nonRegular = NonRegular::LeaveToReader);

}  // namespace korvel::replay
