// Snapshot files are written only after the whole run succeeded, so a failed scenario leaves no partial output.
#include "host/scenario/snapshot_writer.h"

#include "host/base/output_file.h"

namespace korvel::host {

Result<std::vector<std::filesystem::path>> writeSnapshotFiles(const RunReport& report,
                                                              const std::filesystem::path& folder) {
    auto prepared = makeOutputFolder(folder, FolderLink::Follow);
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
