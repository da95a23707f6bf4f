// A path from text a user gave (an argument, a file named in a setting). The text is UTF-8 on every
// system; a plain std::string becomes a path in the C library's code page on Windows, which turns
// every name beyond ASCII into another, so such text becomes a path through this one function.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korvel::base {

std::filesystem::path pathFromUtf8(std::string_view text);

// The way back: a path's UTF-8 text on every system.
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace korvel::base
