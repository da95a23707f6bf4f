// Usage errors: which subcommand, and what was wrong with the line.
#include "host/cli/usage_error.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "host/base/terminal_text.h"
#include "host/report/name_match.h"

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

bool looksLikeOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// The one of `known` that `word` begins, else the nearest by edit distance; empty when none is near.
std::string nearest(const std::string& word, const std::vector<std::string>& known) {
    std::vector<std::string> begun;
    std::copy_if(known.begin(), known.end(), std::back_inserter(begun),
                 [&](const std::string& name) { return name.starts_with(word); });
    if (begun.size() == 1) return begun.front();
    const std::vector<std::string> found = report::nearestNames(word, known);
    return found.empty() ? "" : found.front();
}

// The command's long options with their dashes ("--player"); a value given with = is not part of the name.
std::string nearestOption(const CLI::App& command, std::string word) {
    word = word.substr(0, word.find('='));
    if (word.size() < 3) return "";  // a one-letter option: too short to guess from
    std::vector<std::string> known;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames()) known.push_back("--" + name);
    }
    return nearest(word, known);
}

std::string nearestCommand(const CLI::App& app, const std::string& word) {
    std::vector<std::string> known;
    for (const CLI::App* command : app.get_subcommands({})) known.push_back(command->get_name());
    return nearest(word, known);
}

// "; did you mean --player?", or for several words "; did you mean --player for --playr, --json for --jsn?".
std::string suggestions(const std::vector<std::pair<std::string, std::string>>& wordAndNearest) {
    std::vector<std::string> parts;
    for (const auto& [word, near] : wordAndNearest) {
        if (near.empty()) continue;
        parts.push_back(wordAndNearest.size() == 1 ? near : near + " for " + word);
    }
    if (parts.empty()) return "";
    std::string text = "; did you mean ";
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : ", ") + parts[i];
    return text + "?";
}

// The words the line held that no option or argument took: options the command does not know,
// or more arguments than it takes.
std::string extrasMessage(const CLI::App& command, const std::string& invocation, bool topLevel) {
    std::vector<std::string> options;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> optionGuesses;
    std::vector<std::pair<std::string, std::string>> commandGuesses;
    for (const std::string& word : command.remaining()) {
        const std::string shown = base::terminalText(word, false);
        if (looksLikeOption(word)) {
            options.push_back(shown);
            optionGuesses.emplace_back(shown, nearestOption(command, word));
        } else if (!topLevel) {
            arguments.push_back(shown);
        } else if (arguments.empty()) {
            // The first word is the command meant; those after it were its arguments.
            arguments.push_back(shown);
            commandGuesses.emplace_back(shown, nearestCommand(command, word));
        }
    }
    std::string message;
    bool guessedOption = false;
    if (!options.empty()) {
        message = listed(options) + (options.size() == 1 ? " is not an option" : " are not options") +
                  " of this command (" + invocation + " --help lists them)";
        const std::string guessed = suggestions(optionGuesses);
        guessedOption = !guessed.empty();
        message +=
            guessed.empty() ? "; a file whose name starts with - goes after --, which ends the options" : guessed;
    }
    // After an option guessed at, the words that follow are likelier its values than commands or files.
    if (guessedOption) arguments.clear();
    if (!arguments.empty() && topLevel) {
        if (!message.empty()) message += "; ";
        message += listed(arguments) + (arguments.size() == 1 ? " is not a command" : " are not commands") + " (" +
                   invocation + " --help lists them)" + suggestions(commandGuesses);
    } else if (!arguments.empty()) {
        if (!message.empty()) message += "; ";
        message +=
            (arguments.size() == 1 ? std::string("one argument") : std::to_string(arguments.size()) + " arguments") +
            " too many: " + listed(arguments);
    }
    return message;
}

// The command the unused words were given to: the deepest one named, else the nearest above it that
// has some ("korvel-host --plugn x rate" leaves them to korvel-host itself).
const CLI::App* commandWithExtras(const CLI::App* command) {
    for (const CLI::App* at = command; at != nullptr; at = at->get_parent()) {
        if (!at->remaining().empty()) return at;
    }
    return command;
}

}  // namespace

UsageError describeUsageError(const CLI::App& app, const CLI::ParseError& error) {
    const CLI::App* command = commandWithExtras(deepestCommand(app));
    const std::string name = command == &app ? "" : command->get_name();
    const std::string invocation = name.empty() ? "korvel-host" : "korvel-host " + name;
    std::string message;
    // An unknown option is the likelier fault even when a required argument is also missing: the
    // word meant as the argument may be the one taken for an option ("rate -x.replay").
    const auto leftOver = command->remaining();
    const bool optionLeftOver = std::any_of(leftOver.begin(), leftOver.end(), looksLikeOption);
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr || optionLeftOver) {
        message = extrasMessage(*command, invocation, command == &app);
    }
    if (message.empty()) message = base::terminalText(error.what(), false) + " (" + invocation + " --help shows how)";
    return {name, message};
}

}  // namespace korvel::cli
