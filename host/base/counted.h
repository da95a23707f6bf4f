// "1 player", "2 players": a count with its noun in the right number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvel::base {

// PLURAL defaults to SINGULAR and "s" ("match" needs "matches").
std::string counted(std::size_t count, std::string_view singular, std::string_view plural = {});

}  // namespace korvel::base
