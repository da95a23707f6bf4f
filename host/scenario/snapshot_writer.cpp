// Snapshot files are written only after the whole run succeeded, and renamed into place only when every
// one of them is whole, so a failed scenario or a full disk leaves the folder as it was.
#include "host/scenario/snapshot_writer.h"

#include "host/base/output_file.h"

namespace korvel::scenario {

Result<std::vector<std::filesystem::path>> writeSnapshotFiles(const RunReport& report,
                                                              const std::filesystem::path& folder) {
    auto prepared = base::makeOutputFolder(folder, base::FolderLink::Follow);
    if (!prepared) return Error{prepared.error()};
    std::vector<base::AtomicOutput> outputs;
    for (const auto& shot : report.snapshots) {
        for (const auto& file : shot.files) {
            // A link, FIFO or folder planted at a snapshot's name is refused, not written through.
            auto output = base::AtomicOutput::open(folder / file.fileName);
            if (!output) return Error{output.error()};
            if (auto done = output->write(file.bytes); !done) return Error{done.error()};
            outputs.push_back(std::move(*output));
        }
    }
    if (auto done = base::commitTogether(outputs); !done) return Error{done.error()};
    std::vector<std::filesystem::path> written;
    for (const auto& output : outputs) written.push_back(output.target());
    return written;
}

}  // namespace korvel::scenario
