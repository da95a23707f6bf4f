// Snapshot files are written only after the whole run succeeded, so a failed scenario leaves no partial output.
#include "host/scenario/snapshot_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace korvel::host {

namespace {

Result<bool> prepareFolder(const std::filesystem::path& folder) {
    const std::string shown = folder.string();
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_directory(status)) return Error{"output folder " + shown + ": exists and is not a folder"};
        return true;
    }
    std::filesystem::create_directories(folder, error);
    if (error) return Error{"output folder " + shown + ": cannot be created: " + error.message()};
    return true;
}

Result<bool> writeFile(const std::filesystem::path& path, const std::string& bytes) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file) file.close();
    if (!file) {
        const std::string reason = errno != 0 ? std::strerror(errno) : "write failed";
        return Error{path.string() + ": cannot write the file: " + reason};
    }
    return true;
}

}  // namespace

Result<std::vector<std::filesystem::path>> writeSnapshotFiles(const RunReport& report,
                                                              const std::filesystem::path& folder) {
    auto prepared = prepareFolder(folder);
    if (!prepared) return Error{prepared.error()};
    std::vector<std::filesystem::path> written;
    for (const auto& shot : report.snapshots) {
        for (const auto& file : shot.files) {
            const auto path = folder / file.fileName;
            auto done = writeFile(path, file.bytes);
            if (!done) return Error{done.error()};
            written.push_back(path);
        }
    }
    return written;
}

}  // namespace korvel::host
