// CSV text cells.
#include "host/base/csv_cell.h"

#include "host/base/terminal_text.h"
#include "host/base/utf8_sequence.h"

namespace korvel::base {

namespace {

// The text with what a terminal would obey (controls, bidirectional controls, broken bytes) as \xHH,
// as on the terminal; tabs and line breaks stay, a quoted cell holds them.
std::string withoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const Utf8Sequence sequence = utf8SequenceAt(text, at);
        if (c == '\t' || c == '\r' || c == '\n' || printsAsItself(sequence)) {
            const std::size_t length = sequence.length == 0 ? 1 : sequence.length;
            out.append(text, at, length);
            at += length;
        } else {
            appendByteEscape(out, static_cast<unsigned char>(c));
            ++at;
        }
    }
    return out;
}

}  // namespace

std::string csvCell(std::string_view text) {
    std::string cell;
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) cell += '\'';
    cell += withoutControls(text);
    if (cell.find_first_of(",\"\n\r") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace korvel::base
