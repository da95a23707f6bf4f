// How --help looks for korvel-host and every subcommand: descriptions capitalised and wrapped at
// 80 columns, a default always as "(default: VALUE)" at the end of its description.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace korvel::cli {

inline constexpr std::size_t kHelpWidth = 80;

std::shared_ptr<CLI::Formatter> makeHelpFormatter();

// TEXT's words in lines of at most WIDTH characters (a longer word stands alone), every line after
// the first indented by INDENT spaces.
std::string wrappedHelpText(std::string_view text, std::size_t indent, std::size_t width);

}  // namespace korvel::cli
