// A path that is not there, said the same way by every command and on every system.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace korvel::base {

inline constexpr std::string_view kNoSuchPath = "no such file or folder";

// True when `error` (errno's value, or a filesystem error) says the path or a folder on it is not there.
bool isMissingPath(int errnoValue);
bool isMissingPath(const std::error_code& error);

}  // namespace korvel::base
