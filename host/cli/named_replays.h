// Saved matches named on a command line, found as rate finds them, and the line that counts them at the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/cli/path_argument.h"
#include "host/replay/replay_files.h"

namespace korvel::cli {

struct NamedReplays {
    replay::FoundReplays found;
    bool anyFolder = false;  // a folder was named: the run ends with a count of its files
};

// Files as given, folders searched for *.replay at any depth, in path order; each refused path, each
// file left out and each note said on standard error under COMMAND.
NamedReplays findNamedReplays(std::string_view command, const std::vector<PathArgument>& paths);

// "81 files: 68 rated, 12 without statistics, 1 unreadable": the parts that are not zero, in order.
std::string filesSummary(std::size_t files, const std::vector<std::pair<std::size_t, std::string_view>>& parts);

}  // namespace korvel::cli
