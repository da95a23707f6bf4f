// Path arguments: the one place a command line's text becomes a path.
#include "host/cli/path_argument.h"

#include "host/base/path_text.h"

namespace korvel::cli {

std::filesystem::path PathArgument::path() const { return base::pathFromUtf8(text_); }

std::vector<std::string> texts(const std::vector<PathArgument>& arguments) {
    std::vector<std::string> out;
    out.reserve(arguments.size());
    for (const PathArgument& argument : arguments) out.push_back(argument.text());
    return out;
}

}  // namespace korvel::cli
