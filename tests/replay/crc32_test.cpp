// The format's CRC against its published check values.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "host/replay/crc32.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;

std::span<const std::uint8_t> asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(ReplayCrc, MatchesCheckValues) {
    // The empty input and the nine digits must give these fixed results.
    EXPECT_EQ(replayCrc({}), 0xEFCBF201u);
    EXPECT_EQ(replayCrc(asBytes("123456789")), 0xDBFA7673u);
}

// The plain bit-at-a-time definition, to check the table-driven one against.
std::uint32_t bitwiseCrc(std::span<const std::uint8_t> bytes) {
    // Each byte goes into the top 8 bits and is shifted out one bit at a time, applying the
    // polynomial whenever the top bit was set. The result is inverted at the end.
    std::uint32_t crc = 0x10340DFEu;
    for (std::uint8_t byte : bytes) {
        crc ^= std::uint32_t{byte} << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return ~crc;
}

TEST(ReplayCrc, AgreesWithTheBitwiseDefinitionAtEveryLength) {
    std::vector<std::uint8_t> bytes(67);
    // A fixed seed makes the 67 bytes the same on every run.
    std::uint32_t state = 12345;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 16);
    }
    // Every prefix from empty to all 67 bytes is compared, so every length, not only whole blocks,
    // is covered.
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const auto slice = std::span<const std::uint8_t>(bytes).first(length);
        EXPECT_EQ(replayCrc(slice), bitwiseCrc(slice));
    }
}

TEST(ReplayCrc, NoticesOneChangedBit) {
    const std::string_view text = "TAGame.Replay_Soccar_TA";
    std::string changed(text);
    // Flips the lowest bit of the eighth character.
    changed[7] ^= 0x01;
    EXPECT_NE(replayCrc(asBytes(text)), replayCrc(asBytes(changed)));
}

}  // namespace
}  // namespace korvel::test
