// The worker count: as given, else the cores this process may use.
#include "host/cli/jobs_option.h"

#include <algorithm>

#include "host/base/ordered_work.h"
#include "host/cli/number_range.h"

namespace korvel::cli {

// Past eight workers the one thread that rates through the module sets the pace, and each worker more
// holds a match in memory (docs/performance.md).
constexpr std::size_t kMostDefaultWorkers = 8;

std::size_t JobsOption::workers() const {
    return jobs != 0 ? jobs : std::min(base::availableCores(), kMostDefaultWorkers);
}

void addJobsOption(CLI::App& command, JobsOption& option) {
    command.add_option("--jobs", option.jobs, "read and decode N files at once (default: one per core, at most 8)")
        ->check(wholeNumberRange(1, 256));
}

}  // namespace korvel::cli
