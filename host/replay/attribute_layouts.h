// The bit layouts of attribute values and spawn places, switched by the file's versions.
#pragma once

#include <cstdint>
#include <string>

#include "host/replay/bit_reader.h"
#include "host/replay/network_tables.h"
#include "host/replay/person_id.h"

namespace korvel::replay {

// Every version switch a layout depends on, decided once per file.
struct StreamFormat {
    bool wideVectors = false;        // net version >= 7: vector size bound 22, compressed quaternions
    bool longGameMode = false;       // >= 868.12: game mode in 8 bits, reservations carry 6 more bits
    bool cameraTransition = false;   // >= 868.20: camera settings carry a transition speed
    bool playStationLongId = false;  // net version >= 1
    bool gameAccountExtra = false;   // net version < 10: the game's own account id carries 24 more bytes
    bool longProductValues = false;  // >= 868.18: painted and team-edition values in 31 bits
    bool userColorWord = false;      // >= 868.23.8: user colour as a plain 32-bit value
    bool serverIdText = false;       // BuildVersion >= 221120.42953.406184: game server id is text
    bool spawnNameId = false;        // spawns carry a name id
    // Object ids of the product-attribute classes whose values have a layout (-1: not in the file).
    std::int64_t userColor = -1, painted = -1, teamEdition = -1, specialEdition = -1, titleId = -1;
};

// Reads past one value of `type`; throws ReadError when the stream ends or a value is out of range.
void skipAttribute(BitReader& reader, AttributeType type, const StreamFormat& format);

void skipVector(BitReader& reader, const StreamFormat& format);
void skipRotation(BitReader& reader);

// A player id (UniqueId): its platform, number or text, and split-screen seat; no account for system 0.
OnlineAccount readUniqueId(BitReader& reader, const StreamFormat& format);

// A stream string as UTF-8; its length is bounded before any byte is read.
std::string readStreamString(BitReader& reader);

}  // namespace korvel::replay
