// The last check before korvel-host exits.
#include "host/cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "host/cli/command.h"

namespace korvel::cli {

int finishStandardOutput(int exitCode) {
    // std::cout writes through stdout's buffer; what is still in it is written now, or fails now.
    errno = 0;
    std::cout.flush();
    const bool streamFailed = !std::cout;
    const bool flushFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    int reason = errno;
    const bool closeFailed = std::fclose(stdout) != 0;
    if (closeFailed && reason == 0) reason = errno;
    if (!streamFailed && !flushFailed && !closeFailed) return exitCode;
    std::cerr << "korvel-host: cannot write standard output: "
              << (reason != 0 ? std::strerror(reason) : "write failed") << '\n';
    return kFailure;
}

}  // namespace korvel::cli
