// SHA-256 (FIPS 180-4) for the page's content security policy, which names its inline script and
// style by their hashes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvel::report {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// "'sha256-BASE64'" as a content security policy source for the given inline text.
std::string cspHashSource(std::string_view inlineText);

}  // namespace korvel::report
