// Failure lines on standard error, one format for every subcommand.
#include "host/cli/fail.h"

#include <iostream>

namespace korvel::cli {

int fail(std::string_view command, std::string_view message, ExitCode code) {
    std::cerr << "korvel-host" << (command.empty() ? "" : " ") << command << ": " << message << '\n';
    return code;
}

}  // namespace korvel::cli
