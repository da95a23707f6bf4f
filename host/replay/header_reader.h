// Reads the header section of a saved match: size/CRC framing, versions, class name, property list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/replay/property.h"

namespace korvel::replay {

struct ReadOptions {
    bool acceptBadCrc = false;  // a header CRC mismatch becomes a warning instead of an error
};

struct ReplayHeader {
    std::uint32_t headerSize = 0;  // bytes of header data after the 8-byte prefix
    std::uint32_t headerCrc = 0;   // as stored at offset 4
    std::uint32_t engineVersion = 0;
    std::uint32_t licenseeVersion = 0;
    std::optional<std::uint32_t> netVersion;  // stored only from engine 868, licensee 18 on
    std::string className;                    // "TAGame.Replay_Soccar_TA" in every known file
    PropertyList properties;
    std::optional<std::uint32_t> contentSize;  // absent when the file ends before these fields
    std::optional<std::uint32_t> contentCrc;   // as stored; the body itself is never read

    std::size_t contentFieldsOffset() const { return 8 + std::size_t{headerSize}; }
    std::size_t bodyOffset() const { return 16 + std::size_t{headerSize}; }
    // Version 0.0 files store bools in 4 bytes and enumeration values as one string.
    bool legacyLayout() const { return engineVersion == 0 && licenseeVersion == 0; }
};

// Property lists nest (arrays of lists, structs); real files go 5 deep.
inline constexpr int kMaxNesting = 16;
// Real headers hold up to 16 KB, arrays up to 26 elements and lists up to 30 properties; these bounds
// leave a wide margin and keep what a hostile header can make the reader allocate small.
inline constexpr std::uint32_t kMaxHeaderSize = 1U << 20;  // bytes
inline constexpr std::int32_t kMaxArrayElements = 1024;
inline constexpr std::size_t kMaxListProperties = 1024;

// Parses the leading bytes of a file: at least the whole header; the content size/CRC and the
// body may be missing. Throws ReadError (byte_reader.h) naming the offset and what was expected;
// notes that do not stop the reading go to `warnings`.
ReplayHeader parseReplayHeader(std::span<const std::uint8_t> bytes, const ReadOptions& options,
                               std::vector<std::string>& warnings);

}  // namespace korvel::replay
