// The one way korvel-host reports a failure: "korvel-host COMMAND: MESSAGE" on standard error; and its
// sibling for notes, the other lines standard error carries.
#pragma once

#include <string_view>

#include "host/cli/command.h"

namespace korvel::cli {

// Prints the line and returns `code`, so a command can end with `return fail(...)`. MESSAGE is an
// Error's text, made safe for a terminal where the error was made: it is printed as it stands.
// An empty COMMAND stands for korvel-host itself ("korvel-host: MESSAGE").
int fail(std::string_view command, std::string_view message, ExitCode code = kFailure);

// A note that is not a failure, in the same form: "korvel-host COMMAND: MESSAGE", MESSAGE safe already.
void note(std::string_view command, std::string_view message);

// A line of its own, such as a command's closing summary, safe already.
void noteLine(std::string_view line);

}  // namespace korvel::cli
