// Snapshot files are written only after the whole run succeeded, so a failed scenario leaves no partial output.
#include "host/scenario/snapshot_writer.h"

#include "host/base/output_file.h"
#include "host/base/terminal_text.h"

namespace korvel::host {

namespace {

Result<bool> prepareFolder(const std::filesystem::path& folder) {
    const std::string shown = terminalText(folder.string(), false);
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

}  // namespace

Result<std::vector<std::filesystem::path>> writeSnapshotFiles(const RunReport& report,
                                                              const std::filesystem::path& folder) {
    auto prepared = prepareFolder(folder);
    if (!prepared) return Error{prepared.error()};
    std::vector<std::filesystem::path> written;
    for (const auto& shot : report.snapshots) {
        for (const auto& file : shot.files) {
            const auto path = folder / file.fileName;
            // A link planted at a snapshot's name is refused, not written through.
            auto done = writeOutputFile(path, file.bytes);
            if (!done) return Error{done.error()};
            written.push_back(path);
        }
    }
    return written;
}

}  // namespace korvel::host
