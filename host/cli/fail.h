// The one way korvel-host reports a failure: "korvel-host COMMAND: MESSAGE" on standard error.
#pragma once

#include <string_view>

#include "host/cli/command.h"

namespace korvel::cli {

// Prints the line and returns `code`, so a command can end with `return fail(...)`. MESSAGE is an
// Error's text, made safe for a terminal where the error was made: it is printed as it stands.
// An empty COMMAND stands for korvel-host itself ("korvel-host: MESSAGE").
int fail(std::string_view command, std::string_view message, ExitCode code = kFailure);

}  // namespace korvel::cli
