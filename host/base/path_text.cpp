// UTF-8 text to a path, through the char8_t form every system reads as UTF-8.
#include "host/base/path_text.h"

#include <string>

namespace korvel::base {

std::filesystem::path pathFromUtf8(std::string_view text) {
    std::u8string utf8;
    utf8.reserve(text.size());
    for (const char byte : text) utf8.push_back(static_cast<char8_t>(byte));
    return std::filesystem::path(utf8);
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace korvel::base
