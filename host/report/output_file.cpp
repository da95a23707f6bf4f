// The report's output: files through the host's writer, which never follows a link planted at the name.
#include "host/report/output_file.h"

#include "host/base/output_file.h"
#include "host/base/terminal_text.h"

namespace korvel::report {
namespace {

namespace fs = std::filesystem;

// The path goes through terminalText before it starts the message.
Error failure(const fs::path& path, const std::string& what) { return Error{host::terminalText(path.string(), false) + ": " + what}; }

}  // namespace

Result<fs::path> writeOutputFile(const fs::path& path, std::string_view bytes) {
    auto written = host::writeOutputFile(path, bytes);
    if (!written) return Error{written.error()};
    // Returns the path on success so callers can chain on it.
    return path;
}

Result<fs::path> makeOutputFolder(const fs::path& folder) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link at `folder` is refused rather than
    // followed.
    const fs::file_status status = fs::symlink_status(folder, error);
    if (fs::is_symlink(status)) return failure(folder, "is a symbolic link; not followed");
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) return failure(folder, "is not a folder");
        // An existing folder is used as it is.
        return folder;
    }
    // Reached when nothing is at `folder`; missing parents are created too.
    fs::create_directories(folder, error);
    if (error) return failure(folder, "cannot create: " + error.message());
    return folder;
}

}  // namespace korvel::report
