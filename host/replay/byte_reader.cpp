// Bounded little-endian reads; every length is checked before a byte is touched.
#include "host/replay/byte_reader.h"

#include <bit>
#include <utility>

namespace korvel::replay {

ReadError::ReadError(std::size_t offset, std::string message) : offset_(offset), message_(std::move(message)) {}

// Contexts accumulate innermost first: "Name", then "[2]" gives "[2].Name", then "PlayerStats"
// sees a leading '[' and adds no dot, giving "PlayerStats[2].Name".
void ReadError::addContext(std::string_view outer) {
    if (context_.empty()) {
        context_ = outer;
        return;
    }
    // A new text rather than inserts at the front, which GCC 12 at -O3 takes for overlapping copies.
    std::string joined;
    joined.reserve(outer.size() + 1 + context_.size());
    joined += outer;
    if (context_.front() != '[') joined += '.';
    joined += context_;
    context_ = std::move(joined);
}

std::string ReadError::describe() const {
    // Outside any property the message stands alone; otherwise the context path leads it.
    if (context_.empty()) return message_;
    return "property " + context_ + ": " + message_;
}

ByteReader::ByteReader(std::span<const std::uint8_t> bytes, std::size_t fileOffset)
    : bytes_(bytes), base_(fileOffset) {}

void ByteReader::need(std::uint64_t count, std::string_view what, std::string_view detail) const {
    // The count is 64-bit so a length from the file that exceeds size_t is still compared whole
    // and fails rather than wrapping.
    if (count <= remaining()) return;
    std::string message(what);
    if (!detail.empty()) {
        message += ' ';
        message += detail;
    }
    message += ": need " + std::to_string(count) + (count == 1 ? " byte" : " bytes") + " at offset " +
               std::to_string(offset()) + ", have " + std::to_string(remaining());
    throw ReadError(offset(), std::move(message));
}

void ByteReader::fail(std::size_t fileOffset, std::string message) const {
    throw ReadError(fileOffset, std::move(message));
}

std::span<const std::uint8_t> ByteReader::take(std::size_t count, std::string_view what, std::string_view detail) {
    need(count, what, detail);
    // The subspan stays in bounds because need has already thrown if fewer than count bytes
    // remain.
    auto slice = bytes_.subspan(pos_, count);
    pos_ += count;
    return slice;
}

std::uint8_t ByteReader::u8(std::string_view what, std::string_view detail) {
    need(1, what, detail);
    return bytes_[pos_++];
}

std::uint32_t ByteReader::u32(std::string_view what, std::string_view detail) {
    auto b = take(4, what, detail);
    // Least significant byte first: bytes 01 02 03 04 give 0x04030201.
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

std::int32_t ByteReader::i32(std::string_view what, std::string_view detail) {
    // Reinterprets the same bits, so bytes FF FF FF FF read as -1.
    return static_cast<std::int32_t>(u32(what, detail));
}

std::uint64_t ByteReader::u64(std::string_view what, std::string_view detail) {
    auto b = take(8, what, detail);
    std::uint64_t value = 0;
    // Folds from the last byte down so b[0] ends up in the low eight bits.
    for (int i = 7; i >= 0; --i) value = value << 8 | b[static_cast<std::size_t>(i)];
    return value;
}

float ByteReader::f32(std::string_view what, std::string_view detail) {
    // The four bytes are taken as the float's bit pattern, not converted numerically.
    return std::bit_cast<float>(u32(what, detail));
}

}  // namespace korvel::replay
