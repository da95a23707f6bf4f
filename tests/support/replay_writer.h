// Builds synthetic saved-match files for tests: property lists, framing and a correct CRC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::test {

// Little-endian byte assembly.
class ByteSink {
public:
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u32(std::uint32_t value);
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void u64(std::uint64_t value);
    void f32(float value);
    void raw(const std::vector<std::uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    // 8-bit text: length with the NUL, the bytes as given (Latin-1), NUL.
    void narrow(std::string_view text);
    // UTF-16LE text: negative unit count with the NUL, the units, NUL.
    void wide(std::u16string_view text);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// One property list, written in call order; bytes() closes it with "None".
class ListWriter {
public:
    ListWriter& intProp(std::string_view key, std::int32_t value);
    ListWriter& floatProp(std::string_view key, float value);
    ListWriter& qwordProp(std::string_view key, std::uint64_t value);
    ListWriter& strProp(std::string_view key, std::string_view latin1);
    ListWriter& wideStrProp(std::string_view key, std::u16string_view text);
    ListWriter& nameProp(std::string_view key, std::string_view text);
    ListWriter& boolProp(std::string_view key, bool value);
    ListWriter& legacyBoolProp(std::string_view key, std::uint32_t value);  // version 0.0: 4 bytes
    ListWriter& byteProp(std::string_view key, std::string_view enumType, std::string_view value);
    ListWriter& byteRawProp(std::string_view key, std::uint8_t raw);              // "None" then one byte
    ListWriter& byteOneStringProp(std::string_view key, std::string_view value);  // version 0.0
    ListWriter& arrayProp(std::string_view key, const std::vector<ListWriter>& elements);
    ListWriter& structProp(std::string_view key, std::string_view structType, const ListWriter& fields);
    // Any type name, size and index with a hand-made payload: for unknown types and corruptions.
    ListWriter& rawProp(std::string_view key, std::string_view typeName, std::uint32_t size, std::uint32_t index,
                        const std::vector<std::uint8_t>& payload);

    std::vector<std::uint8_t> bytes() const;

private:
    void head(std::string_view key, std::string_view typeName, std::uint32_t size, std::uint32_t index = 0);
    ByteSink sink_;
};

struct ReplayLayout {
    std::uint32_t engine = 868;
    std::uint32_t licensee = 32;
    std::optional<std::uint32_t> net = 11;  // written only when given
    std::string className = "TAGame.Replay_Soccar_TA";
    std::vector<std::uint8_t> properties = ListWriter().bytes();  // a whole list, or any bytes
    std::vector<std::uint8_t> body = {1, 2, 3, 4, 5, 6, 7, 8};
    bool validCrc = true;
};

std::vector<std::uint8_t> buildReplay(const ReplayLayout& layout);

// A PlayerStats entry's platform, ID, team and counts, after what `entry` already holds (its name).
struct PlayerCounts {
    std::string_view platform;  // "OnlinePlatform_Steam" and the like
    std::uint64_t onlineId;
    std::int32_t team, score, goals, assists, saves, shots;
    bool bot;
};
ListWriter& addPlayerCounts(ListWriter& entry, const PlayerCounts& counts);

// Bytes from the start of the file to the end of the header data (8 + header size).
std::size_t headerEnd(const std::vector<std::uint8_t>& file);

// A 2026-style file: PlayerID structs with repeated keys, a UTF-16 name, a Latin-1 name,
// a bot, a spectator, an OnlineID above 2^63, a goal log and scores. `players` keeps the
// first entries only (at most 5) for a smaller file.
ReplayLayout modernMatch(std::size_t players = 5);

}  // namespace korvel::test
