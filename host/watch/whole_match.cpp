// Reads the framing only: the header's own reader for its size and CRC, then the body's size and CRC.
#include "host/watch/whole_match.h"

#include <cstdint>
#include <span>
#include <vector>

#include "host/replay/byte_reader.h"
#include "host/replay/crc32.h"
#include "host/replay/header_reader.h"

namespace korvel::watch {

// Returns a reason as soon as one check fails, in this order: the header itself, the header's size
// and CRC fields, the body's length against the file's, then the body's CRC. For example, a body
// offset of 100, a content size of 500 and a 550-byte file give "body cut short: 450 of 500
// bytes".
std::optional<std::string> notWholeMatch(std::string_view bytes) {
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    replay::ReplayHeader header;
    try {
        std::vector<std::string> warnings;
        // Header warnings are collected and then dropped; only a thrown read error turns into a
        // reason.
        header = replay::parseReplayHeader(file, replay::ReadOptions{}, warnings);
    } catch (const replay::ReadError& error) {
        return "header: " + error.message();
    }
    // Without both the size and the CRC, neither the body's end nor its check can be known.
    if (!header.contentSize || !header.contentCrc) return std::string("cut short after the header");
    // The end is summed in 64 bits.
    const std::uint64_t end = header.bodyOffset() + std::uint64_t{*header.contentSize};
    if (file.size() < end) {
        return "body cut short: " + std::to_string(file.size() - header.bodyOffset()) + " of " +
               std::to_string(*header.contentSize) + " bytes";
    }
    if (file.size() > end) return std::to_string(file.size() - end) + " bytes after the body";
    // By now the file ends exactly at the body's end, so this subspan is the whole body.
    if (replay::replayCrc(file.subspan(header.bodyOffset())) != *header.contentCrc)
        return std::string("the body's CRC is wrong");
    return std::nullopt;
}

}  // namespace korvel::watch
