// UTF-8 sequences by the strict rules: only the shortest form of a scalar value is well formed.
#include "host/base/utf8_sequence.h"

namespace korvel::base {

Utf8Sequence utf8SequenceAt(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80U) return {1, lead};
    std::size_t length = 0;
    char32_t code = 0;
    unsigned char low = 0x80U;   // allowed range of the second byte, which rules out overlongs,
    unsigned char high = 0xBFU;  // surrogates and values past U+10FFFF
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        code = lead & 0x0FU;
        if (lead == 0xE0U) low = 0xA0U;
        if (lead == 0xEDU) high = 0x9FU;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        code = lead & 0x07U;
        if (lead == 0xF0U) low = 0x90U;
        if (lead == 0xF4U) high = 0x8FU;
    } else {
        return {};
    }
    if (bytes.size() - at < length) return {};
    if (byte(1) < low || byte(1) > high) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80U) return {};
        code = (code << 6U) | (byte(i) & 0x3FU);
    }
    return {length, code};
}

}  // namespace korvel::base
