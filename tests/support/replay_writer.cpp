// The test writer: lays out files exactly as the reader expects them, CRC included.
#include "tests/support/replay_writer.h"

#include <bit>

#include "host/replay/crc32.h"

namespace korvel::test {

void ByteSink::u32(std::uint32_t value) {
    // Least significant byte first: 0x11223344 goes out as 44 33 22 11.
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ByteSink::u64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The float's bit pattern, written as a 32-bit integer.
void ByteSink::f32(float value) { u32(std::bit_cast<std::uint32_t>(value)); }

void ByteSink::narrow(std::string_view text) {
    // The count includes the NUL: "abc" writes 4, then 'a', 'b', 'c', 0, eight bytes in all. Empty
    // text writes 1 and a lone NUL.
    i32(static_cast<std::int32_t>(text.size() + 1));
    for (char c : text) u8(static_cast<std::uint8_t>(c));
    u8(0);
}

void ByteSink::wide(std::u16string_view text) {
    // A negative count marks UTF-16: u"ab" writes -3, then 61 00 62 00, then a two-byte NUL.
    i32(-static_cast<std::int32_t>(text.size() + 1));
    for (char16_t unit : text) {
        u8(static_cast<std::uint8_t>(unit & 0xFF));
        u8(static_cast<std::uint8_t>(unit >> 8));
    }
    u8(0);
    u8(0);
}

// Every property starts with key, type name, size and index. Index is 0 unless rawProp passes
// another.
void ListWriter::head(std::string_view key, std::string_view typeName, std::uint32_t size, std::uint32_t index) {
    sink_.narrow(key);
    sink_.narrow(typeName);
    sink_.u32(size);
    sink_.u32(index);
}

ListWriter& ListWriter::intProp(std::string_view key, std::int32_t value) {
    head(key, "IntProperty", 4);
    sink_.i32(value);
    return *this;
}

ListWriter& ListWriter::floatProp(std::string_view key, float value) {
    head(key, "FloatProperty", 4);
    sink_.f32(value);
    return *this;
}

ListWriter& ListWriter::qwordProp(std::string_view key, std::uint64_t value) {
    head(key, "QWordProperty", 8);
    sink_.u64(value);
    return *this;
}

ListWriter& ListWriter::strProp(std::string_view key, std::string_view latin1) {
    // Size is the text plus 5: the four-byte length prefix and the NUL, as narrow writes them.
    // "Final" gives 10.
    head(key, "StrProperty", static_cast<std::uint32_t>(latin1.size() + 5));
    sink_.narrow(latin1);
    return *this;
}

ListWriter& ListWriter::wideStrProp(std::string_view key, std::u16string_view text) {
    // Some builds store the character count here instead of the byte count; the reader must not care.
    head(key, "StrProperty", static_cast<std::uint32_t>(text.size() + 5));
    // For u"ab" the size field says 7, while the payload is 4 + 6 = 10 bytes.
    sink_.wide(text);
    return *this;
}

ListWriter& ListWriter::nameProp(std::string_view key, std::string_view text) {
    // Sized and laid out exactly like strProp.
    head(key, "NameProperty", static_cast<std::uint32_t>(text.size() + 5));
    sink_.narrow(text);
    return *this;
}

ListWriter& ListWriter::boolProp(std::string_view key, bool value) {
    // Size 0 even though a byte of value follows.
    head(key, "BoolProperty", 0);
    sink_.u8(value ? 1 : 0);
    return *this;
}

ListWriter& ListWriter::legacyBoolProp(std::string_view key, std::uint32_t value) {
    // Same head as boolProp, but a four-byte value follows.
    head(key, "BoolProperty", 0);
    sink_.u32(value);
    return *this;
}

ListWriter& ListWriter::byteProp(std::string_view key, std::string_view enumType, std::string_view value) {
    // Size counts only the value string, not the enum type string written before it.
    head(key, "ByteProperty", static_cast<std::uint32_t>(value.size() + 5));
    sink_.narrow(enumType);
    sink_.narrow(value);
    return *this;
}

ListWriter& ListWriter::byteRawProp(std::string_view key, std::uint8_t raw) {
    // Size 1 covers the raw byte alone, not the "None" before it.
    head(key, "ByteProperty", 1);
    sink_.narrow("None");
    sink_.u8(raw);
    return *this;
}

ListWriter& ListWriter::byteOneStringProp(std::string_view key, std::string_view value) {
    // One string with no enum type before it, sized like strProp.
    head(key, "ByteProperty", static_cast<std::uint32_t>(value.size() + 5));
    sink_.narrow(value);
    return *this;
}

ListWriter& ListWriter::arrayProp(std::string_view key, const std::vector<ListWriter>& elements) {
    // The payload is built first because the head needs its length: element count, then each
    // element's closed list. Two empty elements, 9 bytes each, give size 4 + 18 = 22.
    ByteSink payload;
    payload.i32(static_cast<std::int32_t>(elements.size()));
    for (const ListWriter& element : elements) payload.raw(element.bytes());
    head(key, "ArrayProperty", static_cast<std::uint32_t>(payload.bytes().size()));
    sink_.raw(payload.bytes());
    return *this;
}

ListWriter& ListWriter::structProp(std::string_view key, std::string_view structType, const ListWriter& fields) {
    // Size 0; the struct type name and the fields' closed list follow.
    head(key, "StructProperty", 0);
    sink_.narrow(structType);
    sink_.raw(fields.bytes());
    return *this;
}

ListWriter& ListWriter::rawProp(std::string_view key, std::string_view typeName, std::uint32_t size,
                                std::uint32_t index, const std::vector<std::uint8_t>& payload) {
    // Size and index are written as given, whatever the payload's length.
    head(key, typeName, size, index);
    sink_.raw(payload);
    return *this;
}

std::vector<std::uint8_t> ListWriter::bytes() const {
    // Works on a copy, so the writer stays open for more properties and bytes() can be called
    // again. An empty writer gives only the 9-byte "None".
    ByteSink out = sink_;
    out.narrow("None");
    return out.bytes();
}

std::vector<std::uint8_t> buildReplay(const ReplayLayout& layout) {
    // The header holds engine, licensee, net when set, class name and properties; its size and CRC
    // go in front of it.
    ByteSink header;
    header.u32(layout.engine);
    header.u32(layout.licensee);
    if (layout.net) header.u32(*layout.net);
    header.narrow(layout.className);
    header.raw(layout.properties);

    ByteSink file;
    file.u32(static_cast<std::uint32_t>(header.bytes().size()));
    const std::uint32_t crc = replay::replayCrc(header.bytes());
    // With validCrc false the CRC's complement is written, which can never equal it. The body CRC
    // is always correct.
    file.u32(layout.validCrc ? crc : ~crc);
    file.raw(header.bytes());
    file.u32(static_cast<std::uint32_t>(layout.body.size()));
    file.u32(replay::replayCrc(layout.body));
    file.raw(layout.body);
    return file.bytes();
}

std::size_t headerEnd(const std::vector<std::uint8_t>& file) {
    // The header size read little-endian from the first four bytes, plus 8 for the size and CRC
    // fields. `file` must hold at least four bytes.
    return 8 +
           (std::size_t{file[0]} | std::size_t{file[1]} << 8 | std::size_t{file[2]} << 16 | std::size_t{file[3]} << 24);
}

namespace {

ListWriter playerId(std::uint64_t uid, std::string_view platform) {
    ListWriter handle;
    // "Data" is written twice, at indexes 0 and 1, for a repeated key. All values are zero.
    handle.rawProp("Data", "QWordProperty", 8, 0, std::vector<std::uint8_t>(8, 0))
        .rawProp("Data", "QWordProperty", 8, 1, std::vector<std::uint8_t>(8, 0))
        .byteRawProp("Term", 0)
        .byteRawProp("Dummy", 0)
        .byteRawProp("Dummy", 0)
        .byteRawProp("Dummy", 0);
    ListWriter npId;
    npId.structProp("Handle", "SceNpOnlineId", handle).qwordProp("Opt", 0).qwordProp("Reserved", 0);
    ListWriter id;
    id.qwordProp("Uid", uid)
        .structProp("NpId", "SceNpId", npId)
        .strProp("EpicAccountId", "")
        .byteProp("Platform", "OnlinePlatform", platform)
        .byteRawProp("SplitscreenID", 0);
    return id;
}

}  // namespace

ListWriter& addPlayerCounts(ListWriter& entry, const PlayerCounts& counts) {
    // Appends after whatever `entry` holds, in a fixed order, and returns it for chaining.
    return entry.byteProp("Platform", "OnlinePlatform", counts.platform)
        .qwordProp("OnlineID", counts.onlineId)
        .intProp("Team", counts.team)
        .intProp("Score", counts.score)
        .intProp("Goals", counts.goals)
        .intProp("Assists", counts.assists)
        .intProp("Saves", counts.saves)
        .intProp("Shots", counts.shots)
        .boolProp("bBot", counts.bot);
}

namespace {

struct Row {
    // A non-empty wideName replaces `name` as a UTF-16 Name property.
    std::u16string wideName;  // used when not empty
    std::string name;
    std::int32_t team, score, goals, assists, saves, shots;
    bool bot;
    std::uint64_t onlineId;
    std::string platform;
};

ListWriter playerEntry(const Row& row) {
    ListWriter entry;
    // PlayerID comes first, then the name, then the counts.
    entry.structProp("PlayerID", "UniqueNetId", playerId(row.onlineId, row.platform));
    if (row.wideName.empty()) {
        entry.strProp("Name", row.name);
    } else {
        entry.wideStrProp("Name", row.wideName);
    }
    return addPlayerCounts(entry, {row.platform, row.onlineId, row.team, row.score, row.goals, row.assists, row.saves,
                                   row.shots, row.bot});
}

}  // namespace

ReplayLayout modernMatch(std::size_t playerCount) {
    const std::vector<Row> rows = {
        {u"", "Alpha", 0, 620, 2, 1, 1, 4, false, 76561198000000001ull, "OnlinePlatform_Steam"},
        {u"\u2605Star\u2605", "", 1, 410, 1, 0, 3, 2, false, 15633594671552264637ull, "OnlinePlatform_PS4"},
        {u"", "K\xF8wezz", 0, 150, 0, 0, 0, 1, false, 0, "OnlinePlatform_Epic"},
        {u"", "Merlin", 1, 80, 0, 1, 0, 0, true, 0, "OnlinePlatform_Unknown"},
        {u"", "Referee", -1, 0, 0, 0, 0, 0, false, 42, "OnlinePlatform_Steam"},
    };
    std::vector<ListWriter> players;
    // A playerCount above 5 still gives all five rows; 0 gives an empty PlayerStats array.
    for (std::size_t i = 0; i < rows.size() && i < playerCount; ++i) players.push_back(playerEntry(rows[i]));
    ListWriter goal;
    // One logged goal, at frame 1200 for team 0.
    goal.intProp("frame", 1200).strProp("PlayerName", "Alpha").intProp("PlayerTeam", 0);

    ListWriter top;
    top.intProp("TeamSize", 3)
        .intProp("Team0Score", 2)
        .intProp("Team1Score", 1)
        .arrayProp("Goals", {goal})
        .arrayProp("PlayerStats", players)
        .strProp("ReplayName", "Final")
        .floatProp("RecordFPS", 30.0f)
        .qwordProp("MatchStartEpoch", 1767225600)
        .strProp("Date", "2026-01-01 12-00-00")
        .nameProp("MapName", "Stadium_P")
        .nameProp("MatchType", "Online")
        .strProp("PlayerName", "Alpha")
        .boolProp("bForfeit", false);

    ReplayLayout layout;
    // Only the properties change; the other fields keep ReplayLayout's defaults.
    layout.properties = top.bytes();
    return layout;
}

}  // namespace korvel::test
