// Failure and note lines on standard error, one format for every subcommand.
#include "host/cli/fail.h"

#include <iostream>

namespace korvel::cli {

int fail(std::string_view command, std::string_view message, ExitCode code) {
    note(command, message);
    return code;
}

void note(std::string_view command, std::string_view message) {
    std::cerr << "korvel-host" << (command.empty() ? "" : " ") << command << ": " << message << '\n';
}

void noteLine(std::string_view line) { std::cerr << line << '\n'; }

}  // namespace korvel::cli
