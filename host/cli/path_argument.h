// A path as given on the command line: kept as the UTF-8 text typed, made a path only through
// base::pathFromUtf8, so a name beyond ASCII reaches its file on Windows too. Every path option and
// argument of every subcommand is one of these.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace korvel::cli {

class PathArgument {
public:
    PathArgument() = default;
    explicit PathArgument(std::string text) : text_(std::move(text)) {}
    // How CLI11 stores what was typed (its "string assignable" kind of value).
    PathArgument& operator=(const std::string& text) {
        text_ = text;
        return *this;
    }

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    std::filesystem::path path() const;

    // The text, for a default shown in --help.
    friend std::ostream& operator<<(std::ostream& out, const PathArgument& argument) { return out << argument.text_; }

private:
    std::string text_;
};

// The texts as typed, for what takes UTF-8 text and makes the paths itself (the saved-match search).
std::vector<std::string> texts(const std::vector<PathArgument>& arguments);

}  // namespace korvel::cli
