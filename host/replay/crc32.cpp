// The saved-match CRC, eight bytes per step (slicing-by-8 for an MSB-first CRC), then byte by byte.
#include "host/replay/crc32.h"

#include <array>
#include <cstddef>

namespace korvel::replay {
namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;
constexpr std::uint32_t kInitial = 0x10340DFEu;  // the complement of 0xEFCBF201

using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// tables[0] advances the register by one byte; tables[k] by one byte followed by k zero bytes.
constexpr Tables makeTables() {
    Tables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ kPolynomial : crc << 1;
        }
        tables[0][i] = crc;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            const std::uint32_t previous = tables[k - 1][i];
            tables[k][i] = (previous << 8) ^ tables[0][previous >> 24];
        }
    }
    return tables;
}

constexpr Tables kTables = makeTables();

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

}  // namespace

std::uint32_t replayCrc(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = kInitial;
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; left -= 8, p += 8) {
        const std::uint32_t high = crc ^ bigEndian32(p);
        const std::uint32_t low = bigEndian32(p + 4);
        crc = kTables[7][high >> 24] ^ kTables[6][(high >> 16) & 0xFF] ^ kTables[5][(high >> 8) & 0xFF] ^
              kTables[4][high & 0xFF] ^ kTables[3][low >> 24] ^ kTables[2][(low >> 16) & 0xFF] ^
              kTables[1][(low >> 8) & 0xFF] ^ kTables[0][low & 0xFF];
    }
    for (; left > 0; --left, ++p) {
        crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ *p];
    }
    return ~crc;
}

}  // namespace korvel::replay
