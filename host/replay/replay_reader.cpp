// File access and the result: header, statistics and warnings, or one error message.
#include "host/replay/replay_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "host/base/file_bytes.h"
#include "host/base/input_file.h"
#include "host/base/terminal_text.h"
#include "host/replay/byte_reader.h"

namespace korvel::replay {
namespace {

ReplayReadResult failure(std::string_view displayName, std::size_t offset, std::string_view message) {
    ReplayReadResult result;
    result.status = ReplayStatus::Error;
    result.error = base::terminalText(displayName, false) + ": " + std::string(message);
    result.errorOffset = offset;
    return result;
}

// What a header that does not read means to a player, before the detail: a saved match names its
// class ("TAGame.Replay_Soccar_TA") within its first bytes; one that does and still fails is damaged,
// and one shorter than its own header size was cut off.
std::string meaningOfUnreadable(std::span<const std::uint8_t> bytes, std::uint64_t fileSize) {
    const std::size_t searched = std::min<std::size_t>(bytes.size(), 96);
    const std::string_view start(reinterpret_cast<const char*>(bytes.data()), searched);
    if (start.find("Replay_") == std::string_view::npos) return "not a saved match";
    if (bytes.size() >= 4) {
        const std::uint64_t headerSize = std::uint64_t{bytes[0]} | std::uint64_t{bytes[1]} << 8 |
                                         std::uint64_t{bytes[2]} << 16 | std::uint64_t{bytes[3]} << 24;
        if (headerSize + 8 > fileSize) return "a damaged saved match: it ends early";
    }
    return "a damaged saved match";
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
        return failure(displayName, error.offset(),
                       meaningOfUnreadable(bytes, fileSize) + " (" + error.describe() + ")");
    }
    checkBodyLength(result.header, fileSize, result.warnings);
    result.stats = extractMatchStats(result.header.properties, result.warnings);
    result.status = result.stats.hasPlayerStats ? ReplayStatus::Ok : ReplayStatus::NoStats;
    return result;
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

ReplayReadResult readReplayHeaderFile(const std::filesystem::path& path, const ReadOptions& options) {
    const std::string displayName = path.string();
    auto file = base::InputFile::open(path);
    if (!file) {
        ReplayReadResult result = failure(displayName, 0, "");
        result.error = file.error();  // names the path itself
        return result;
    }
    const std::uint64_t fileSize = (*file)->size();

    // The 8-byte prefix gives the header size; then the header and the content size/CRC after it.
    // Never ask for more than the file holds or than a header may be, whatever the prefix claims.
    std::array<std::uint8_t, 8> prefix{};
    auto read = (*file)->readAt(0, prefix);
    std::uint64_t wanted = read ? *read : 0;
    if (read && *read == prefix.size()) {
        const std::uint64_t headerSize = std::uint64_t{prefix[0]} | std::uint64_t{prefix[1]} << 8 |
                                         std::uint64_t{prefix[2]} << 16 | std::uint64_t{prefix[3]} << 24;
        if (headerSize <= kMaxHeaderSize) wanted = std::min<std::uint64_t>(headerSize + 16, fileSize);
    }
    base::FileBytes buffer(static_cast<std::size_t>(std::max<std::uint64_t>(wanted, prefix.size())));
    if (read) read = (*file)->readAt(0, buffer.room().first(static_cast<std::size_t>(wanted)));
    if (!read) {
        ReplayReadResult result = failure(displayName, 0, "");
        result.error = read.error();
        return result;
    }
    buffer.setSize(*read);
    return readPrefix(buffer.bytes(), std::max<std::uint64_t>(fileSize, buffer.size()), displayName, options);
}

}  // namespace korvel::replay
