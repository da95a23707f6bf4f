// Walks folders for saved matches in a stable order.
#include "host/replay/replay_files.h"

#include <algorithm>
#include <system_error>

#include "host/base/terminal_text.h"

namespace korvel::replay {
namespace {

namespace fs = std::filesystem;

std::string shown(const fs::path& path) { return host::terminalText(path.string(), false); }

void addFolder(const fs::path& folder, FoundReplays& found) {
    std::vector<fs::path> files;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (it->path().extension() == ".replay" && !it->is_directory(typeError)) files.push_back(it->path());
    }
    if (error) found.refused.push_back({folder, shown(folder) + ": cannot list: " + error.message()});
    std::sort(files.begin(), files.end());
    found.files.insert(found.files.end(), files.begin(), files.end());
}

// Keeps the regular files; the others are refused with the reason.
void refuseNonRegular(FoundReplays& found) {
    std::vector<fs::path> regular;
    for (const fs::path& path : found.files) {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (fs::is_regular_file(status)) {
            regular.push_back(path);
        } else if (error || !fs::exists(status)) {
            found.refused.push_back(
                {path, shown(path) + ": cannot read: " + (error ? error.message() : std::string("no such file"))});
        } else {
            found.refused.push_back({path, shown(path) + ": not a regular file"});
        }
    }
    found.files = std::move(regular);
}

}  // namespace

FoundReplays findReplayFiles(const std::vector<std::string>& paths, NonRegular nonRegular) {
    FoundReplays found;
    for (const std::string& path : paths) {
        std::error_code error;
        if (fs::is_directory(path, error)) {
            addFolder(path, found);
        } else {
            found.files.emplace_back(path);
        }
    }
    if (nonRegular == NonRegular::Refuse) refuseNonRegular(found);
    return found;
}

}  // namespace korvel::replay
