// A bounded reader of the network stream's bits, least significant bit first; reading past the end is an error.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace korvel::replay {

class BitReader {
public:
    // `fileOffset` is where bytes[0] sits in the file, so errors can name a file offset.
    explicit BitReader(std::span<const std::uint8_t> bytes, std::size_t fileOffset = 0)
        : bytes_(bytes), sizeBits_(std::uint64_t{bytes.size()} * 8), fileOffset_(fileOffset) {}

    std::uint64_t position() const { return pos_; }  // bits from the stream's start
    std::uint64_t sizeBits() const { return sizeBits_; }
    std::uint64_t remaining() const { return sizeBits_ - pos_; }
    std::size_t fileOffset() const { return fileOffset_; }

    bool bit() {
        if (pos_ >= sizeBits_) overrun(1);
        const bool value = (bytes_[pos_ >> 3] >> (pos_ & 7)) & 1U;
        ++pos_;
        return value;
    }

    // An unsigned field of `count` bits (at most 64), its first bit the least significant.
    std::uint64_t bits(unsigned count) {
        if (count > remaining()) overrun(count);
        if (count <= 56) return take(count);
        const std::uint64_t low = take(32);
        return low | take(count - 32) << 32;
    }

    void skip(std::uint64_t count) {
        if (count > remaining()) overrun(count);
        pos_ += count;
    }

    std::uint8_t u8() { return static_cast<std::uint8_t>(bits(8)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(bits(32)); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64() { return bits(64); }
    float f32() { return std::bit_cast<float>(u32()); }

    // A value below `max` in as few bits as that bound allows: the bits below the bound's top bit
    // always, the top bit only when it can still keep the value below the bound.
    std::uint32_t bounded(std::uint32_t max) {
        if (max < 2) return 0;
        const unsigned low = static_cast<unsigned>(std::bit_width(max)) - 1;
        std::uint32_t value = static_cast<std::uint32_t>(bits(low));
        const std::uint32_t top = std::uint32_t{1} << low;
        if (value + top < max && bit()) value += top;
        return value;
    }

    // Throws ReadError naming the bit offset and how many bits were wanted.
    [[noreturn]] void overrun(std::uint64_t wanted) const;

private:
    // `count` <= 56 bits known to be there.
    std::uint64_t take(unsigned count) {
        const std::size_t byte = static_cast<std::size_t>(pos_ >> 3);
        const unsigned shift = static_cast<unsigned>(pos_ & 7);
        std::uint64_t word = 0;
        if (byte + 8 <= bytes_.size()) {
            std::memcpy(&word, bytes_.data() + byte, 8);
            if constexpr (std::endian::native == std::endian::big) word = byteSwap(word);
        } else {
            for (std::size_t i = byte; i < bytes_.size(); ++i) word |= std::uint64_t{bytes_[i]} << (8 * (i - byte));
        }
        pos_ += count;
        const std::uint64_t value = word >> shift;
        return count == 0 ? 0 : value & (~std::uint64_t{0} >> (64 - count));
    }

    static std::uint64_t byteSwap(std::uint64_t value) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i) swapped = swapped << 8 | ((value >> (8 * i)) & 0xFF);
        return swapped;
    }

    std::span<const std::uint8_t> bytes_;
    std::uint64_t sizeBits_;
    std::uint64_t pos_ = 0;
    std::size_t fileOffset_;
};

}  // namespace korvel::replay
