// The saved-match files a report covers: files as given, folders searched for *.replay.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/report/match_record.h"

namespace korvel::report {

struct FoundFiles {
    std::vector<std::filesystem::path> files;  // in argument order; a folder's files sorted by path
    std::vector<FileError> errors;             // missing paths, files that are not regular, unreadable folders
};

// Every *.replay under each folder (links to folders are not followed); a path given as a file is
// taken whatever its name, if it is a regular file.
FoundFiles findReplayFiles(const std::vector<std::string>& paths);

}  // namespace korvel::report
