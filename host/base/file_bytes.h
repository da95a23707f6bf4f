// A file's bytes held whole, read straight into storage that is never zero-filled first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "host/base/input_file.h"
#include "host/base/result.h"

namespace korvel::base {

class FileBytes {
public:
    FileBytes() = default;
    // Room for `capacity` bytes, their values undefined until read into.
    explicit FileBytes(std::size_t capacity);

    std::span<std::uint8_t> room() { return {data_.get(), capacity_}; }
    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    void setSize(std::size_t size) { size_ = size < capacity_ ? size : capacity_; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

// The whole regular file, refused above `limit` bytes as readWholeFile refuses it. A file that a
// writer changes while it is read is read once more; one that changes again is an error ("PATH:
// changed while being read"), never a mixture of two versions.
Result<FileBytes> readWholeFileBytes(const std::filesystem::path& path, std::size_t limit, std::string_view what,
                                     PathInErrors form = PathInErrors::TerminalSafe);

}  // namespace korvel::base
