// The saved-match files named on a command line: files as given, folders searched for *.replay.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvel::replay {

struct UnlistedFolder {
    std::filesystem::path folder;
    std::string reason;  // why it could not be listed
};

struct FoundReplays {
    std::vector<std::filesystem::path> files;  // in argument order; a folder's files sorted by path
    std::vector<UnlistedFolder> errors;        // folders that could not be listed
};

// Every *.replay under each folder, at any depth (links to folders are not followed, so a loop
// cannot run forever); a path that is not a folder is taken as it stands, whatever its name, and
// the reader refuses it if it is not a regular file.
FoundReplays findReplayFiles(const std::vector<std::string>& paths);

}  // namespace korvel::replay
