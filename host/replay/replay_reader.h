// Reading a saved match: its header, the players' statistics, warnings, or an error naming file and offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/replay/header_reader.h"
#include "host/replay/match_stats.h"

namespace korvel::replay {

enum class ReplayStatus {
    Ok,       // header read, PlayerStats present
    NoStats,  // header read, the file has no PlayerStats (not an error)
    Error,    // the header could not be read; see `error`
};

// "ok", "no-stats", "error".
std::string_view replayStatusName(ReplayStatus status);

struct ReplayReadResult {
    ReplayStatus status = ReplayStatus::Error;
    std::string error;                  // "<file>: <what was expected>: need N bytes at offset O, have R" and the like
    std::size_t errorOffset = 0;        // file offset the error refers to
    std::vector<std::string> warnings;  // read anyway: body cut short, CRC accepted, odd values
    ReplayHeader header;                // valid unless status is Error
    MatchStats stats;                   // valid unless status is Error

    bool readable() const { return status != ReplayStatus::Error; }
};

// Reads only the header and the 8 bytes after it; the body is measured, not read.
ReplayReadResult readReplayHeaderFile(const std::filesystem::path& path, const ReadOptions& options = {});

// The same over bytes already in memory (the whole file or a prefix of it); `displayName` starts
// every error message.
ReplayReadResult readReplayBytes(std::span<const std::uint8_t> bytes, std::string_view displayName,
                                 const ReadOptions& options = {});

}  // namespace korvel::replay
