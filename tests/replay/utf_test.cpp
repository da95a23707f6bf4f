// Latin-1 and UTF-16LE conversion to UTF-8, including broken surrogates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/replay/utf.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;

std::vector<std::uint8_t> unitsLe(std::u16string_view units) {
    std::vector<std::uint8_t> bytes;
    for (char16_t u : units) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

TEST(Latin1ToUtf8, MapsEveryByteToItsCodePoint) {
    const struct {
        std::vector<std::uint8_t> in;
        std::string out;
    } cases[] = {
        {{}, ""},
        {{'a', 'B', '1'}, "aB1"},
        {{'K', 0xF8, 'w'}, "K\xC3\xB8w"},    // ø
        {{0x80, 0x9F}, "\xC2\x80\xC2\x9F"},  // C1 controls stay code points (Latin-1, not Windows-1252)
        {{0xB3, 0xFF}, "\xC2\xB3\xC3\xBF"},  // ³ ÿ
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(latin1ToUtf8(c.in), c.out);
    }
}

TEST(Utf16leToUtf8, DecodesPairsAndReplacesLoneSurrogates) {
    const struct {
        std::u16string in;
        std::string out;
    } cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"\u2605 OC \u2605", "\xE2\x98\x85 OC \xE2\x98\x85"},
        {u"\u30AB\u30BF", "\xE3\x82\xAB\xE3\x82\xBF"},              // Katakana
        {u"\U0001F600", "\xF0\x9F\x98\x80"},                        // surrogate pair
        {std::u16string{char16_t(0xD83D)}, "\xEF\xBF\xBD"},         // high at the end
        {std::u16string{char16_t(0xDE00), u'x'}, "\xEF\xBF\xBDx"},  // low without high
        {std::u16string{char16_t(0xD83D), u'x'}, "\xEF\xBF\xBDx"},  // high without low
        {std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        // The low range's last unit, alone and in a pair, and the first unit past it.
        {std::u16string{char16_t(0xDFFF)}, "\xEF\xBF\xBD"},
        {std::u16string{char16_t(0xD83D), char16_t(0xDFFF)}, "\xF0\x9F\x9F\xBF"},
        {std::u16string{char16_t(0xE000)}, "\xEE\x80\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(utf16leToUtf8(unitsLe(c.in)), c.out);
    }
}

TEST(Utf16leToUtf8, IgnoresAnOddTrailingByte) {
    const std::vector<std::uint8_t> bytes = {'h', 0, 'i', 0, 'x'};
    EXPECT_EQ(utf16leToUtf8(bytes), "hi");
}

}  // namespace
}  // namespace korvel::test
