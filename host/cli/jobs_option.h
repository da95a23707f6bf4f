// --jobs N, shared by the commands that read and decode many saved matches at once.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>

namespace korvel::cli {

// 0 until given: one worker per core, at most eight.
struct JobsOption {
    std::size_t jobs = 0;
    std::size_t workers() const;
};

void addJobsOption(CLI::App& command, JobsOption& option);

}  // namespace korvel::cli
