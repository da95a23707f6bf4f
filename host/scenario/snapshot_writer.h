// Writes a finished run's snapshot files into the output folder.
#pragma once

#include <filesystem>
#include <vector>

#include "host/base/result.h"
#include "host/scenario/scenario_runner.h"

namespace korvel::scenario {

// Creates the folder if needed, then writes every snapshot's files; returns the paths written, in order.
// Errors name the folder or the file and the system's reason.
Result<std::vector<std::filesystem::path>> writeSnapshotFiles(const RunReport& report,
                                                              const std::filesystem::path& folder);

}  // namespace korvel::scenario
