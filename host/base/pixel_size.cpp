// Parsing of WIDTHxHEIGHT arguments.
#include "host/base/pixel_size.h"

#include "host/base/terminal_text.h"
#include "host/base/whole_number.h"

namespace korvel::base {

// The first x splits the text: "1920x1080" gives width "1920" and height "1080", and any later x
// stays in the height part and goes to its parse.
Result<PixelSize> parsePixelSize(std::string_view text, const PixelSizeLimits& limits) {
    const auto separator = text.find('x');
    if (separator == std::string_view::npos) return Error{terminalText(text, true) + " is not WIDTHxHEIGHT"};
    const auto width = parseWholeNumber<int>(text.substr(0, separator), limits.leastWidth, limits.mostWidth);
    // Prefixing the side keeps the parse's own message, so a bad width reads like "width \"abc\"
    // is not a whole number".
    if (!width) return Error{"width " + width.error()};
    const auto height = parseWholeNumber<int>(text.substr(separator + 1), limits.leastHeight, limits.mostHeight);
    if (!height) return Error{"height " + height.error()};
    return PixelSize{*width, *height};
}

}  // namespace korvel::base
