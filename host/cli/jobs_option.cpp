// The worker count: as given, else the cores this process may use.
#include "host/cli/jobs_option.h"

#include "host/base/ordered_work.h"

namespace korvel::cli {

std::size_t JobsOption::workers() const { return jobs != 0 ? jobs : base::availableCores(); }

void addJobsOption(CLI::App& command, JobsOption& option) {
    command.add_option("--jobs", option.jobs, "read and decode N files at once (default: one per core)")
        ->check(CLI::Range(1, 256));
}

}  // namespace korvel::cli
