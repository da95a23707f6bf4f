// Walks folders for saved matches; a fifo or device is refused before anything opens it.
#include "host/report/replay_files.h"

#include <algorithm>
#include <system_error>

namespace korvel::report {
namespace {

namespace fs = std::filesystem;

void addFile(const fs::path& path, FoundFiles& found) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_regular_file(status)) {
        found.files.push_back(path);
    } else if (error || !fs::exists(status)) {
        found.errors.push_back({path.string(), path.string() + ": cannot read: " +
                                                   (error ? error.message() : std::string("no such file"))});
    } else {
        found.errors.push_back({path.string(), path.string() + ": not a regular file"});
    }
}

void addFolder(const fs::path& folder, FoundFiles& found) {
    std::vector<fs::path> files;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".replay" && !it->is_directory()) files.push_back(it->path());
    }
    if (error) found.errors.push_back({folder.string(), folder.string() + ": cannot list: " + error.message()});
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) addFile(file, found);
}

}  // namespace

FoundFiles findReplayFiles(const std::vector<std::string>& paths) {
    FoundFiles found;
    for (const std::string& path : paths) {
        std::error_code error;
        if (fs::is_directory(path, error)) {
            addFolder(path, found);
        } else {
            addFile(path, found);
        }
    }
    return found;
}

}  // namespace korvel::report
