// The header parser: framing and CRC, then the property tree decoded by type (the stored sizes lie).
#include "host/replay/header_reader.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "host/base/terminal_text.h"
#include "host/replay/byte_reader.h"
#include "host/replay/crc32.h"
#include "host/replay/utf.h"

namespace korvel::replay {
namespace {

// The shortest property list is the bare key "None": a 4-byte length and "None\0".
constexpr std::size_t kMinListBytes = 9;
// Quoted file text longer than this many bytes is cut before printing.
constexpr std::size_t kMaxQuotedText = 64;

std::string hex32(std::uint32_t value) {
    // Eleven bytes hold "0x", eight hex digits and the terminator.
    char text[11];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
    return text;
}

std::string at(std::size_t offset) { return " at offset " + std::to_string(offset); }

// A string's text bytes without its terminator, and whether they are UTF-16LE code units.
struct RawString {
    std::span<const std::uint8_t> bytes;
    bool wide = false;
};

RawString readRawString(ByteReader& reader, std::string_view what) {
    // Non-negative lengths count single bytes, the terminator included; trailing zero bytes are
    // stripped.
    const std::int32_t length = reader.i32(what, "length");
    RawString raw;
    if (length >= 0) {
        raw.bytes = reader.take(static_cast<std::size_t>(length), what, "data");
        while (!raw.bytes.empty() && raw.bytes.back() == 0) raw.bytes = raw.bytes.first(raw.bytes.size() - 1);
    } else {
        // Negative lengths count UTF-16 units; widen first so INT32_MIN cannot overflow.
        const std::uint64_t byteCount = 2 * static_cast<std::uint64_t>(-static_cast<std::int64_t>(length));
        // Checked at 64 bits before the size_t cast, so an oversized count throws rather than
        // being truncated; for example -5 asks for 10 bytes.
        reader.need(byteCount, what, "data");
        raw.bytes = reader.take(static_cast<std::size_t>(byteCount), what, "data");
        raw.wide = true;
        // Zero code units are dropped whole, two bytes at a time.
        while (raw.bytes.size() >= 2 && raw.bytes[raw.bytes.size() - 1] == 0 && raw.bytes[raw.bytes.size() - 2] == 0) {
            raw.bytes = raw.bytes.first(raw.bytes.size() - 2);
        }
    }
    return raw;
}

std::string decode(const RawString& raw) { return raw.wide ? utf16leToUtf8(raw.bytes) : latin1ToUtf8(raw.bytes); }

std::string readString(ByteReader& reader, std::string_view what) { return decode(readRawString(reader, what)); }

// Compares with ASCII text without building a string (keys and type names are ASCII).
bool equalsAscii(const RawString& raw, std::string_view ascii) {
    // Narrow text is compared byte for byte; since terminators are stripped, a stored "None\0"
    // matches "None".
    if (!raw.wide) {
        return std::string_view(reinterpret_cast<const char*>(raw.bytes.data()), raw.bytes.size()) == ascii;
    }
    // Wide text must be exactly two bytes per character, the ASCII byte low and a zero high byte:
    // "None" needs eight bytes.
    if (raw.bytes.size() != 2 * ascii.size()) return false;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (raw.bytes[2 * i] != static_cast<std::uint8_t>(ascii[i]) || raw.bytes[2 * i + 1] != 0) return false;
    }
    return true;
}

std::optional<PropertyType> lookupType(const RawString& raw) {
    // Narrow names are looked up in place; wide ones are decoded to UTF-8 first.
    if (!raw.wide) {
        return propertyTypeFromName(
            std::string_view(reinterpret_cast<const char*>(raw.bytes.data()), raw.bytes.size()));
    }
    return propertyTypeFromName(decode(raw));
}

// Hostile text shown in a message: long text cut at a character boundary, then made safe to print.
std::string printable(std::string text) {
    bool cut = false;
    if (text.size() > kMaxQuotedText) {
        // Backs up over UTF-8 continuation bytes so the cut lands on a lead byte, which resize
        // then drops together with the partial character after it.
        std::size_t end = kMaxQuotedText;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text.resize(end);
        cut = true;
    }
    return base::terminalText(text, false) + (cut ? "..." : "");
}

// Appended, not `"\"" + text + "\""`, which GCC 12 at -O3 takes for an overlapping copy.
std::string quoted(std::string text) {
    std::string result = "\"";
    result += printable(std::move(text));
    result += '"';
    return result;
}

class PropertyParser {
public:
    PropertyParser(ByteReader& reader, bool legacyLayout) : reader_(reader), legacy_(legacyLayout) {}

    // Reads key and value pairs until the key "None"; nested lists from structs and arrays recurse
    // with depth + 1, bounded by kMaxNesting.
    PropertyList list(int depth) {
        if (depth > kMaxNesting) {
            reader_.fail(reader_.offset(), "property lists nested deeper than " + std::to_string(kMaxNesting) +
                                               " levels" + at(reader_.offset()));
        }
        PropertyList result;
        for (;;) {
            // Captured before the read so a failure points at where the key starts.
            const std::size_t keyOffset = reader_.offset();
            const RawString key = readRawString(reader_, "property key");
            if (equalsAscii(key, "None")) return result;
            // Checked before adding, so exactly kMaxListProperties entries are allowed and the
            // next key that is not "None" fails.
            if (result.entries.size() == kMaxListProperties) {
                reader_.fail(keyOffset, "property list longer than " + std::to_string(kMaxListProperties) +
                                            " properties" + at(keyOffset));
            }
            Property& property = result.entries.emplace_back();
            property.key = decode(key);
            // Each enclosing list adds its key as the error unwinds, building a path such as
            // PlayerStats[2].Name.
            try {
                readTypedValue(property, depth);
            } catch (ReadError& error) {
                error.addContext(printable(property.key));
                throw;
            }
        }
    }

private:
    void readTypedValue(Property& property, int depth) {
        const std::size_t typeOffset = reader_.offset();
        const RawString typeName = readRawString(reader_, "property type");
        const std::optional<PropertyType> type = lookupType(typeName);
        if (!type) {
            reader_.fail(typeOffset, "unknown property type " + quoted(decode(typeName)) + at(typeOffset) +
                                         " (expected Int, Float, QWord, Str, Name, Bool, Byte, Array or "
                                         "StructProperty)");
        }
        property.type = *type;
        // Size and index are stored but do not bound the value; each value is read by its type
        // alone.
        property.size = reader_.u32("property size");
        property.index = reader_.u32("property index");
        switch (*type) {
            case PropertyType::Int: property.value = reader_.i32("int value"); break;
            case PropertyType::Float: property.value = reader_.f32("float value"); break;
            case PropertyType::QWord: property.value = reader_.u64("qword value"); break;
            case PropertyType::Str:
            case PropertyType::Name: property.value = readString(reader_, "string value"); break;
            case PropertyType::Bool:
                // The legacy layout stores a bool in four bytes, the newer one in a single byte;
                // any nonzero value is true.
                property.value = legacy_ ? reader_.u32("bool value") != 0 : reader_.u8("bool value") != 0;
                break;
            case PropertyType::Byte: property.value = readByteValue(); break;
            case PropertyType::Array: readArray(property.value.emplace<ArrayValue>(), depth); break;
            case PropertyType::Struct: {
                StructValue& value = property.value.emplace<StructValue>();
                value.type = readString(reader_, "struct type");
                // A struct's fields are a whole nested property list ending at its own "None".
                value.fields = list(depth + 1);
                break;
            }
        }
    }

    ByteValue readByteValue() {
        ByteValue value;
        // Legacy bytes carry only the value string, with no enum type.
        if (legacy_) {
            value.value = readString(reader_, "enum value");
            return value;
        }
        const RawString enumType = readRawString(reader_, "enum type");
        // An enum type of "None" is followed by one raw byte instead of a value string.
        if (equalsAscii(enumType, "None")) {
            value.enumType = "None";
            value.raw = reader_.u8("enum byte after \"None\"");
            return value;
        }
        value.enumType = decode(enumType);
        value.value = readString(reader_, "enum value");
        return value;
    }

    void readArray(ArrayValue& elements, int depth) {
        const std::size_t countOffset = reader_.offset();
        const std::int32_t count = reader_.i32("array count");
        // Both bounds are checked before the count is used to reserve storage.
        if (count < 0) {
            reader_.fail(countOffset, "array count " + std::to_string(count) + at(countOffset) + " is negative");
        }
        if (count > kMaxArrayElements) {
            reader_.fail(countOffset, "array count " + std::to_string(count) + at(countOffset) + " is more than " +
                                          std::to_string(kMaxArrayElements));
        }
        // Every element is a property list of at least nine bytes, so a count the remaining data
        // could not hold fails before reserving: 1000 elements need 9000 bytes. The product is
        // 64-bit so it cannot overflow.
        const std::uint64_t least = std::uint64_t{static_cast<std::uint32_t>(count)} * kMinListBytes;
        if (least > reader_.remaining()) {
            reader_.fail(countOffset, "array count " + std::to_string(count) + at(countOffset) + " needs at least " +
                                          std::to_string(least) + " bytes, have " +
                                          std::to_string(reader_.remaining()));
        }
        elements.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            try {
                elements.push_back(list(depth + 1));
            } catch (ReadError& error) {
                // The element index joins the context with no dot before it.
                error.addContext("[" + std::to_string(i) + "]");
                throw;
            }
        }
    }

    ByteReader& reader_;
    bool legacy_;
};

}  // namespace

ReplayHeader parseReplayHeader(std::span<const std::uint8_t> bytes, const ReadOptions& options,
                               std::vector<std::string>& warnings) {
    ByteReader file(bytes);
    ReplayHeader header;
    // The first eight bytes are the header's size and CRC; the CRC covers only the header data
    // that follows them.
    header.headerSize = file.u32("header size");
    header.headerCrc = file.u32("header crc");
    // The limit is checked before the take, and take then fails if the file is shorter than the
    // stated size.
    if (header.headerSize > kMaxHeaderSize) {
        file.fail(0, "header size " + std::to_string(header.headerSize) + at(0) + " is more than the limit of " +
                         std::to_string(kMaxHeaderSize) + " bytes");
    }
    const std::span<const std::uint8_t> headerBytes = file.take(header.headerSize, "header data");
    const std::uint32_t computedCrc = replayCrc(headerBytes);
    const bool crcMatches = computedCrc == header.headerCrc;

    try {
        // Base 8 makes this reader's offsets file offsets, matching the eight bytes already
        // consumed.
        ByteReader reader(headerBytes, 8);
        header.engineVersion = reader.u32("engine version");
        header.licenseeVersion = reader.u32("licensee version");
        // The net version field is present only when both versions reach these thresholds.
        if (header.engineVersion >= 868 && header.licenseeVersion >= 18) {
            header.netVersion = reader.u32("net version");
        }
        header.className = readString(reader, "class name");
        // The layout flag taken from the header selects the bool and byte encodings for the whole
        // tree.
        header.properties = PropertyParser(reader, header.legacyLayout()).list(0);
        // Leftover bytes are only a warning: the property list has already ended at its "None"
        // key.
        if (reader.remaining() != 0) {
            warnings.push_back(std::to_string(reader.remaining()) + " unread header bytes after the property list" +
                               at(reader.offset()));
        }
    } catch (ReadError& error) {
        // A corrupt header usually fails its CRC as well; say so, it tells damage from an unknown layout.
        if (!crcMatches) error.appendNote("; the header crc does not match either");
        // A parse failure is reported in preference to the CRC mismatch, which is only noted on
        // it.
        throw;
    }

    // Reached only after a full parse; the message points at offset 4, where the stored CRC sits.
    if (!crcMatches) {
        std::string message = "header crc mismatch" + at(4) + ": stored " + hex32(header.headerCrc) +
                              ", header data gives " + hex32(computedCrc);
        // fail never returns, so the warning below is recorded only when acceptBadCrc is set.
        if (!options.acceptBadCrc) file.fail(4, std::move(message));
        warnings.push_back(std::move(message) + " (accepted)");
    }

    // The content size and CRC are read only when eight bytes remain; otherwise those fields keep
    // their defaults.
    if (file.remaining() >= 8) {
        header.contentSize = file.u32("content size");
        header.contentCrc = file.u32("content crc");
    }
    return header;
}

}  // namespace korvel::replay
