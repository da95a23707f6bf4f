// The report's saved matches: the shared folder listing, with a fifo or device refused before anything opens it.
#include "host/report/replay_files.h"

#include <system_error>

#include "host/base/terminal_text.h"
#include "host/replay/replay_files.h"

namespace korvel::report {
namespace {

namespace fs = std::filesystem;

// Paths in messages go through terminalText for display, while each error's first field keeps the
// raw path string.
std::string shownPath(const fs::path& path) { return host::terminalText(path.string(), false); }

void addFile(const fs::path& path, FoundFiles& found) {
    std::error_code error;
    // fs::status with an error_code does not throw, and only the status is read, so a fifo or
    // device is classed here without being opened.
    const fs::file_status status = fs::status(path, error);
    if (fs::is_regular_file(status)) {
        found.files.push_back(path);
    } else if (error || !fs::exists(status)) {
        found.errors.push_back({path.string(), shownPath(path) + ": cannot read: " +
                                                   (error ? error.message() : std::string("no such file"))});
    } else {
        // Anything else that exists, such as a folder, fifo or device, is refused by kind.
        found.errors.push_back({path.string(), shownPath(path) + ": not a regular file"});
    }
}

}  // namespace

FoundFiles findReplayFiles(const std::vector<std::string>& paths) {
    const replay::FoundReplays listed = replay::findReplayFiles(paths);
    FoundFiles found;
    // Folders that could not be listed come first in errors, ahead of any error for a single file.
    for (const replay::UnlistedFolder& unlisted : listed.errors) {
        found.errors.push_back({unlisted.folder.string(), shownPath(unlisted.folder) + ": cannot list: " + unlisted.reason});
    }
    // Every listed path, whether given as a file or found in a folder, passes the same status
    // check.
    for (const fs::path& path : listed.files) addFile(path, found);
    return found;
}

}  // namespace korvel::report
