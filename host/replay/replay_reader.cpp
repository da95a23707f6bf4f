// File access and the result: header, statistics and warnings, or one error message.
#include "host/replay/replay_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "host/replay/byte_reader.h"

namespace korvel::replay {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

ReplayReadResult failure(std::string_view displayName, std::size_t offset, std::string_view message) {
    ReplayReadResult result;
    result.status = ReplayStatus::Error;
    result.error = std::string(displayName) + ": " + std::string(message);
    result.errorOffset = offset;
    return result;
}

// The body is not needed for statistics, but how it ends says whether the file is whole.
void checkBodyLength(const ReplayHeader& header, std::uint64_t fileSize, std::vector<std::string>& warnings) {
    if (!header.contentSize) {
        warnings.push_back("file ends at offset " + std::to_string(fileSize) +
                           ", before the content size and crc expected at offset " +
                           std::to_string(header.contentFieldsOffset()) + "; the body is missing");
        return;
    }
    const std::uint64_t bodyEnd = header.bodyOffset() + std::uint64_t{*header.contentSize};
    if (fileSize < bodyEnd) {
        warnings.push_back("body cut short: content size " + std::to_string(*header.contentSize) +
                           " says the file ends at offset " + std::to_string(bodyEnd) + ", it ends at offset " +
                           std::to_string(fileSize));
    } else if (fileSize > bodyEnd) {
        warnings.push_back(std::to_string(fileSize - bodyEnd) + " bytes after the body at offset " +
                           std::to_string(bodyEnd));
    }
}

// `bytes` is the start of a file of `fileSize` bytes (all of it, or at least header + 8).
ReplayReadResult readPrefix(std::span<const std::uint8_t> bytes, std::uint64_t fileSize, std::string_view displayName,
                            const ReadOptions& options) {
    ReplayReadResult result;
    try {
        result.header = parseReplayHeader(bytes, options, result.warnings);
    } catch (const ReadError& error) {
        return failure(displayName, error.offset(), error.describe());
    }
    checkBodyLength(result.header, fileSize, result.warnings);
    result.stats = extractMatchStats(result.header.properties, result.warnings);
    result.status = result.stats.hasPlayerStats ? ReplayStatus::Ok : ReplayStatus::NoStats;
    return result;
}

// Reads up to `count` more bytes into `buffer` at `offset`; returns how many arrived.
std::size_t readInto(std::FILE* file, std::vector<std::uint8_t>& buffer, std::size_t offset, std::size_t count) {
    buffer.resize(offset + count);
    const std::size_t got = std::fread(buffer.data() + offset, 1, count, file);
    buffer.resize(offset + got);
    return got;
}

}  // namespace

std::string_view replayStatusName(ReplayStatus status) {
    switch (status) {
        case ReplayStatus::Ok: return "ok";
        case ReplayStatus::NoStats: return "no-stats";
        case ReplayStatus::Error: return "error";
    }
    return "error";
}

ReplayReadResult readReplayBytes(std::span<const std::uint8_t> bytes, std::string_view displayName,
                                 const ReadOptions& options) {
    return readPrefix(bytes, bytes.size(), displayName, options);
}

ReplayReadResult readReplayFile(const std::filesystem::path& path, const ReadOptions& options) {
    const std::string displayName = path.string();
    std::error_code sizeError;
    if (std::filesystem::is_directory(path, sizeError)) return failure(displayName, 0, "is a directory");
    // A fifo or device would block the open or never end; only a regular file is read.
    if (std::filesystem::exists(path, sizeError) && !std::filesystem::is_regular_file(path, sizeError)) {
        return failure(displayName, 0, "not a regular file");
    }
#if defined(_WIN32)
    // Windows paths are wide; a narrow fopen would lose characters outside the code page.
    FileHandle file(_wfopen(path.c_str(), L"rb"));
#else
    FileHandle file(std::fopen(path.c_str(), "rb"));
#endif
    if (!file) return failure(displayName, 0, std::string("cannot open: ") + std::strerror(errno));
    const std::uintmax_t fileSize = std::filesystem::file_size(path, sizeError);
    if (sizeError) return failure(displayName, 0, "cannot get its size: " + sizeError.message());

    // The 8-byte prefix gives the header size; then the header and the content size/CRC after it.
    // Never ask for more than the file holds, whatever the prefix claims.
    std::vector<std::uint8_t> buffer;
    readInto(file.get(), buffer, 0, 8);
    if (buffer.size() == 8) {
        const std::uint64_t headerSize = std::uint64_t{buffer[0]} | std::uint64_t{buffer[1]} << 8 |
                                         std::uint64_t{buffer[2]} << 16 | std::uint64_t{buffer[3]} << 24;
        const std::uint64_t wanted = std::min<std::uint64_t>(headerSize + 8, fileSize >= 8 ? fileSize - 8 : 0);
        readInto(file.get(), buffer, 8, static_cast<std::size_t>(wanted));
    }
    if (std::ferror(file.get())) return failure(displayName, buffer.size(), std::string("read failed: ") + std::strerror(errno));
    return readPrefix(buffer, std::max<std::uint64_t>(fileSize, buffer.size()), displayName, options);
}

}  // namespace korvel::replay
