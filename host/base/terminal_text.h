// Outside text made safe to print: names, keys, file names and messages can hold any bytes, and none
// of them may drive the terminal. Everything the host prints that it did not write itself goes here.
#pragma once

#include <string>
#include <string_view>

namespace korvel::base {

// Printable UTF-8 as it stands; a backslash doubled; every other byte (controls, C1 controls,
// bidirectional controls, broken or cut sequences) as \xHH. With `quoted`, the result is in double quotes and `"` is escaped too.
std::string terminalText(std::string_view bytes, bool quoted);

// One byte as the escape above writes it: \xHH.
void appendByteEscape(std::string& out, unsigned char byte);

}  // namespace korvel::base
