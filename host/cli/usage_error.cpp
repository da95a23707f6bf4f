// Usage errors: which subcommand, and what was wrong with the line.
#include "host/cli/usage_error.h"

#include <algorithm>
#include <vector>

#include "host/base/terminal_text.h"

namespace korvel::cli {
namespace {

const CLI::App* deepestCommand(const CLI::App& app) {
    const CLI::App* command = &app;
    for (;;) {
        const auto parsed = command->get_subcommands();
        if (parsed.empty()) return command;
        command = parsed.back();
    }
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// The words the line held that no option or argument took: options the command does not know,
// or more arguments than it takes.
std::string extrasMessage(const CLI::App& command, const std::string& invocation, bool topLevel) {
    std::vector<std::string> options;
    std::vector<std::string> arguments;
    for (const std::string& word : command.remaining()) {
        (word.size() > 1 && word[0] == '-' ? options : arguments).push_back(base::terminalText(word, false));
    }
    std::string message;
    if (!options.empty()) {
        message = listed(options) + (options.size() == 1 ? " is not an option" : " are not options") +
                  " of this command (" + invocation +
                  " --help lists them); a file whose name starts with - goes after --, which ends the options";
    }
    if (!arguments.empty() && topLevel) {
        if (!message.empty()) message += "; ";
        message += listed(arguments) + (arguments.size() == 1 ? " is not a command" : " are not commands") + " (" +
                   invocation + " --help lists them)";
    } else if (!arguments.empty()) {
        if (!message.empty()) message += "; ";
        message +=
            (arguments.size() == 1 ? std::string("one argument") : std::to_string(arguments.size()) + " arguments") +
            " too many: " + listed(arguments);
    }
    return message;
}

}  // namespace

UsageError describeUsageError(const CLI::App& app, const CLI::ParseError& error) {
    const CLI::App* command = deepestCommand(app);
    const std::string name = command == &app ? "" : command->get_name();
    const std::string invocation = name.empty() ? "korvel-host" : "korvel-host " + name;
    std::string message;
    // An unknown option is the likelier fault even when a required argument is also missing: the
    // word meant as the argument may be the one taken for an option ("rate -x.replay").
    const auto leftOver = command->remaining();
    const bool optionLeftOver = std::any_of(leftOver.begin(), leftOver.end(),
                                            [](const std::string& word) { return word.size() > 1 && word[0] == '-'; });
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr || optionLeftOver) {
        message = extrasMessage(*command, invocation, command == &app);
    }
    if (message.empty()) message = base::terminalText(error.what(), false) + " (" + invocation + " --help shows how)";
    return {name, message};
}

}  // namespace korvel::cli
