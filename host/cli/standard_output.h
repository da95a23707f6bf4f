// Standard output checked at exit: a report lost to a full disk or a closed pipe is a failure, not a success.
#pragma once

namespace korvel::cli {

// Flushes and closes standard output; on a failed write prints the reason to standard error and
// returns 1, else returns `exitCode`.
int finishStandardOutput(int exitCode);

}  // namespace korvel::cli
