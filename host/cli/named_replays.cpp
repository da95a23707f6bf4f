// The saved-match search every command that takes folders shares.
#include "host/cli/named_replays.h"

#include <filesystem>
#include <system_error>

#include "host/cli/fail.h"

namespace korvel::cli {

// The search itself is replay::findReplayFiles, given the paths as typed. This function only adds
// whether a folder was named and reports what the search said.
NamedReplays findNamedReplays(std::string_view command, const std::vector<PathArgument>& paths) {
    NamedReplays named{replay::findReplayFiles(texts(paths))};
    for (const PathArgument& path : paths) {
        // The error_code overload means a path that cannot be checked counts as not a folder, with
        // no exception thrown.
        std::error_code error;
        named.anyFolder = named.anyFolder || std::filesystem::is_directory(path.path(), error);
    }
    // These lines use fail for their format only: the returned code is dropped, so they do not set
    // the exit code.
    for (const replay::RefusedPath& refused : named.found.refused) fail(command, refused.error);
    for (const std::string& note : named.found.leftOut) fail(command, note);
    for (const std::string& note : named.found.notes) fail(command, note);
    return named;
}

// For files 1 and parts {(0, "rated"), (1, "unreadable")}, this gives "1 file: 1 unreadable". If
// every part is zero, it gives just "N files", with no colon.
std::string filesSummary(std::size_t files, const std::vector<std::pair<std::size_t, std::string_view>>& parts) {
    std::string line = std::to_string(files) + (files == 1 ? " file" : " files");
    const char* separator = ": ";
    for (const auto& [count, what] : parts) {
        if (count == 0) continue;
        line += separator + std::to_string(count) + " " + std::string(what);
        separator = ", ";
    }
    return line;
}

}  // namespace korvel::cli
