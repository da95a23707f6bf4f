// A bounded little-endian cursor over a byte slice; running short names the file offset and what was expected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

namespace korvel::replay {

// Why a read stopped: the file offset, the message, and where in the property tree it happened.
// It stays inside the reader library; the public entry points turn it into a result.
class ReadError : public std::exception {
public:
    ReadError(std::size_t offset, std::string message);

    std::size_t offset() const { return offset_; }
    const std::string& message() const { return message_; }
    const std::string& context() const { return context_; }  // e.g. "PlayerStats[2].Name"
    // Prepends an enclosing key or "[index]" as the error travels outwards.
    void addContext(std::string_view outer);
    void appendNote(std::string_view note) { message_ += note; }
    // "property PlayerStats[2].Name: <message>", or just the message outside the property tree.
    std::string describe() const;
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::size_t offset_;
    std::string message_;
    std::string context_;
};

class ByteReader {
public:
    // `fileOffset` is where bytes[0] sits in the file, so errors report file offsets.
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t fileOffset = 0);

    std::size_t offset() const { return base_ + pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }

    // Each read names what it expected ("engine version", "property key" + "length"); the two
    // parts are joined only when the read fails, so a successful read builds no text.
    std::uint8_t u8(std::string_view what, std::string_view detail = {});
    std::uint32_t u32(std::string_view what, std::string_view detail = {});
    std::int32_t i32(std::string_view what, std::string_view detail = {});
    std::uint64_t u64(std::string_view what, std::string_view detail = {});
    float f32(std::string_view what, std::string_view detail = {});
    std::span<const std::uint8_t> take(std::size_t count, std::string_view what, std::string_view detail = {});

    // Fails unless `count` bytes remain: "<what> <detail>: need N bytes at offset O, have R".
    void need(std::uint64_t count, std::string_view what, std::string_view detail = {}) const;
    [[noreturn]] void fail(std::size_t fileOffset, std::string message) const;

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t base_;
    std::size_t pos_ = 0;
};

}  // namespace korvel::replay
