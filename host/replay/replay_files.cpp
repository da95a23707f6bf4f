// Walks folders for saved matches in a stable order.
#include "host/replay/replay_files.h"

#include <algorithm>
#include <system_error>

namespace korvel::replay {
namespace {

namespace fs = std::filesystem;

void addFolder(const fs::path& folder, FoundReplays& found) {
    std::vector<fs::path> files;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (it->path().extension() == ".replay" && !it->is_directory(typeError)) files.push_back(it->path());
    }
    if (error) found.errors.push_back({folder, error.message()});
    std::sort(files.begin(), files.end());
    found.files.insert(found.files.end(), files.begin(), files.end());
}

}  // namespace

FoundReplays findReplayFiles(const std::vector<std::string>& paths) {
    FoundReplays found;
    for (const std::string& path : paths) {
        std::error_code error;
        if (fs::is_directory(path, error)) {
            addFolder(path, found);
        } else {
            found.files.emplace_back(path);
        }
    }
    return found;
}

}  // namespace korvel::replay
