// Reads the body's sections in file order; every count and length is bounded before anything is kept.
#include "host/replay/replay_body.h"

#include <string_view>

#include "host/replay/byte_reader.h"
#include "host/replay/utf.h"

namespace korvel::replay {
namespace {

// A string's bytes, its length bounded first; `wide` when they are UTF-16LE code units.
std::span<const std::uint8_t> takeBodyString(ByteReader& reader, std::string_view what, bool& wide) {
    // The offset is taken before the length, so a refusal names where the length field itself
    // starts.
    const std::size_t start = reader.offset();
    const std::int32_t length = reader.i32(what, "length");
    // Both signs are bounded, since a negative length counts UTF-16 units; -10000 to 10000 are
    // accepted.
    if (length > kMaxBodyStringLength || length < -kMaxBodyStringLength) {
        reader.fail(start, std::string(what) + ": text of " + std::to_string(length) + " characters at offset " +
                               std::to_string(start) + " is longer than the limit of " +
                               std::to_string(kMaxBodyStringLength));
    }
    // A length of 5 takes 5 bytes; a length of -5 takes 10 bytes, two per code unit.
    wide = length < 0;
    return reader.take(wide ? 2 * static_cast<std::size_t>(-length) : static_cast<std::size_t>(length), what, "text");
}

// Texts the decoder does not need are passed over without being converted.
void skipBodyString(ByteReader& reader, std::string_view what) {
    bool wide = false;
    takeBodyString(reader, what, wide);
}

std::string readBodyString(ByteReader& reader, std::string_view what) {
    bool wide = false;
    auto bytes = takeBodyString(reader, what, wide);
    if (!wide) {
        while (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
        return latin1ToUtf8(bytes);
    }
    // Only whole zero code units are dropped, two bytes at a time, so the span passed on keeps an
    // even size.
    while (bytes.size() >= 2 && bytes[bytes.size() - 1] == 0 && bytes[bytes.size() - 2] == 0) {
        bytes = bytes.first(bytes.size() - 2);
    }
    return utf16leToUtf8(bytes);
}

// A list's count, refused above the limit or when even its smallest entries could not fit.
std::size_t readCount(ByteReader& reader, std::string_view what, std::size_t minEntryBytes) {
    // Offset kept so the message points at the count field, not at the entries.
    const std::size_t start = reader.offset();
    const std::int32_t count = reader.i32(what, "count");
    if (count < 0 || count > kMaxBodyListEntries) {
        reader.fail(start, std::string(what) + ": count " + std::to_string(count) + " at offset " +
                               std::to_string(start) + " is outside 0.." + std::to_string(kMaxBodyListEntries));
    }
    // Before anything is allocated, the count times the smallest entry must fit in the bytes left.
    // For example, 100 keyframes at 12 bytes each need 1200. The 64-bit product cannot overflow.
    reader.need(std::uint64_t{static_cast<std::uint32_t>(count)} * minEntryBytes, what, "entries");
    return static_cast<std::size_t>(count);
}

void skipStringList(ByteReader& reader, std::string_view what) {
    // Four bytes is the smallest string: its length field alone.
    const std::size_t count = readCount(reader, what, 4);
    for (std::size_t i = 0; i < count; ++i) skipBodyString(reader, what);
}

std::vector<std::string> readStringList(ByteReader& reader, std::string_view what) {
    std::vector<std::string> list(readCount(reader, what, 4));
    for (auto& text : list) text = readBodyString(reader, what);
    return list;
}

// Negatives are refused, so the cast to unsigned keeps the value.
std::uint32_t readIndex(ByteReader& reader, std::string_view what, std::string_view detail) {
    const std::size_t start = reader.offset();
    const std::int32_t value = reader.i32(what, detail);
    if (value < 0) {
        reader.fail(start, std::string(what) + ": negative " + std::string(detail) + " " + std::to_string(value) +
                               " at offset " + std::to_string(start));
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

// No section carries a length to skip by, so each is read field by field in file order. Offsets
// are file offsets because the reader starts at `fileOffset`.
ReplayBody parseReplayBody(std::span<const std::uint8_t> bytes, std::size_t fileOffset) {
    ByteReader reader(bytes, fileOffset);
    ReplayBody body;
    skipStringList(reader, "levels");

    // 12 bytes per keyframe: a float time, a frame and a bit position.
    body.keyframes.resize(readCount(reader, "keyframes", 12));
    for (auto& keyframe : body.keyframes) {
        keyframe.time = reader.f32("keyframe", "time");
        keyframe.frame = reader.u32("keyframe", "frame");
        keyframe.bitOffset = reader.u32("keyframe", "position");
    }

    const std::size_t sizeAt = reader.offset();
    const std::int32_t streamSize = reader.i32("network stream", "size");
    if (streamSize < 0) {
        reader.fail(sizeAt, "network stream: negative size " + std::to_string(streamSize) + " at offset " +
                                std::to_string(sizeAt));
    }
    // Read after the size field, so it is the file offset of the stream's first byte.
    body.streamOffset = reader.offset();
    body.stream = reader.take(static_cast<std::size_t>(streamSize), "network stream", "bytes");

    // 12 bytes at least: a frame number and two strings of at least 4 bytes each.
    const std::size_t debugCount = readCount(reader, "debug info", 12);
    for (std::size_t i = 0; i < debugCount; ++i) {
        reader.i32("debug info", "frame");
        skipBodyString(reader, "debug info user");
        skipBodyString(reader, "debug info text");
    }

    // 8 bytes at least: a string's length field and the frame.
    body.tickMarks.resize(readCount(reader, "tick marks", 8));
    for (auto& mark : body.tickMarks) {
        mark.description = readBodyString(reader, "tick mark");
        mark.frame = reader.u32("tick mark", "frame");
    }

    skipStringList(reader, "packages");
    // Objects must be read before the net cache, whose ids are checked against their count.
    body.objects = readStringList(reader, "objects");
    body.names = readStringList(reader, "names");

    // 8 bytes at least: a name's length field and an object id; all of it is passed over.
    const std::size_t classCount = readCount(reader, "class indices", 8);
    for (std::size_t i = 0; i < classCount; ++i) {
        skipBodyString(reader, "class index name");
        reader.i32("class index", "object id");
    }

    // 16 bytes at least: class, parent and cache ids, and the property count.
    body.netCache.resize(readCount(reader, "class net cache", 16));
    for (auto& record : body.netCache) {
        const std::size_t at = reader.offset();
        record.classObject = readIndex(reader, "class net cache", "class id");
        // An id equal to the object count is already out of range; ids run from 0 to size minus 1.
        if (record.classObject >= body.objects.size()) {
            reader.fail(at, "class net cache: class id " + std::to_string(record.classObject) + " at offset " +
                                std::to_string(at) + " is beyond the " + std::to_string(body.objects.size()) +
                                " objects");
        }
        reader.i32("class net cache", "parent id");  // unreliable: the class tree comes from our own table
        reader.i32("class net cache", "cache id");
        // 8 bytes per property: an attribute id and a stream id.
        record.properties.resize(readCount(reader, "class net cache properties", 8));
        for (auto& property : record.properties) {
            const std::size_t propertyAt = reader.offset();
            property.attributeObject = readIndex(reader, "class net cache", "attribute id");
            property.streamId = readIndex(reader, "class net cache", "stream id");
            // Stream ids up to 1023 inclusive are accepted; attribute ids must index `objects`,
            // like class ids.
            if (property.attributeObject >= body.objects.size() || property.streamId > kMaxStreamId) {
                reader.fail(propertyAt, "class net cache: attribute " + std::to_string(property.attributeObject) +
                                            " with stream id " + std::to_string(property.streamId) + " at offset " +
                                            std::to_string(propertyAt) + " is out of range (" +
                                            std::to_string(body.objects.size()) + " objects, stream ids up to " +
                                            std::to_string(kMaxStreamId) + ")");
            }
        }
    }
    // Newer files end with 4 more bytes; whatever follows the net cache is not needed.
    return body;
}

}  // namespace korvel::replay
