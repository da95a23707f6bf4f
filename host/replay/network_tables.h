// The stream's fixed knowledge: each attribute's value layout, each class's parent, which spawns carry a place.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace korvel::replay {

// One value layout per kind of attribute; the stream has no lengths, so each must be read to the bit.
enum class AttributeType : std::uint8_t {
    ActorRef,
    AppliedDamage,
    Bool,
    Byte,
    CamSettings,
    ClubColors,
    DamageState,
    Demolish,
    DemolishExtended,
    DemolishFx,
    Enum,
    Explosion,
    ExtendedExplosion,
    FlaggedByte,
    Float,
    GameMode,
    Impulse,
    Int,
    Int64,
    Loadout,
    LoadoutOnline,
    LoadoutsOnline,
    Location,
    LogoData,
    MusicStinger,
    PartyLeader,
    Pickup,
    PickupInfo,
    PickupNew,
    PlayerHistoryKey,
    PrivateMatchSettings,
    QWordOrString,
    RepStatTitle,
    ReplicatedBoost,
    Reservation,
    RigidBody,
    Rotation,
    StatEvent,
    String,
    TeamLoadout,
    TeamPaint,
    Title,
    UniqueId,
    Welded,
};

struct AttributeTypeRow {
    std::string_view attribute;  // "Class:Attribute" as the objects list spells it
    AttributeType type;
};

struct ParentRow {
    std::string_view name;    // an archetype, default object, level-object key or class
    std::string_view parent;  // the class it is an instance of or derives from
};

struct SpawnRow {
    std::string_view ancestor;
    bool location;
    bool rotation;
};

// Sorted by their first column, for binary search.
extern const std::array<AttributeTypeRow, 299> kAttributeTypes;
extern const std::array<ParentRow, 285> kClassParents;
extern const std::array<SpawnRow, 11> kSpawnKinds;

}  // namespace korvel::replay
