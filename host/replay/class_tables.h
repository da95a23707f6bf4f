// What the stream needs to know about each spawned object: its attributes by stream id, its spawn layout, its role.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/replay/network_tables.h"
#include "host/replay/replay_body.h"

namespace korvel::replay {

// The attributes the match timeline keeps; everything else is decoded only to stay in step.
enum class AttributeRole : std::uint8_t {
    None,
    PlayerName,
    PlayerTeam,
    Goals,
    Assists,
    Saves,
    Shots,
    MatchScore,
    Bot,
    TeamScore,
    SecondsRemaining,
    OverTime,
    PlayerId,
};

struct StreamAttribute {
    std::uint32_t attributeObject = 0;  // index into the objects list, for messages
    AttributeType type = AttributeType::Bool;
    AttributeRole role = AttributeRole::None;
    bool declared = false;  // the class's net cache names this stream id
    bool known = false;     // and its layout is known
};

enum class ActorKind : std::uint8_t { Other, Player, Team, GameEvent };

// Attributes by stream id, as a class and its ancestors declare them.
struct AttributeTable {
    std::vector<StreamAttribute> byStreamId;  // empty when the class receives no updates
};

struct ObjectClass {
    const AttributeTable* inherited = nullptr;  // the ancestors' attributes, shared by every object of that parent
    // The object's own net-cache attributes, by stream id; they replace an inherited one of the same id.
    std::vector<std::pair<std::uint32_t, StreamAttribute>> own;
    std::uint32_t streamIdLimit = 0;  // largest stream id + 1: the stream id field's bound
    bool spawnLocation = false;
    bool spawnRotation = false;
    ActorKind kind = ActorKind::Other;
    std::int32_t teamIndex = -1;  // for a team: 0 blue, 1 orange, from "Team0"/"Team1"

    // The attribute the net cache declares under `streamId`, or null.
    const StreamAttribute* find(std::uint32_t streamId) const;
};

// The generic key of a level-placed object ("…TheWorld:PersistentLevel.VehiclePickup_Boost_TA_30" →
// "TheWorld:PersistentLevel.VehiclePickup_Boost_TA"); other names unchanged.
std::string_view normalisedObjectName(std::string_view name);

// A class's parent from our own table: the file's parent ids cannot be trusted.
std::optional<std::string_view> parentClass(std::string_view name);
std::optional<AttributeType> attributeType(std::string_view attributeName);

class ClassTables {
public:
    explicit ClassTables(const ReplayBody& body);

    // Built on the first spawn of each object and kept; `objectId` must be below the objects count.
    const ObjectClass& forObject(std::uint32_t objectId);
    std::size_t objectCount() const { return body_.objects.size(); }
    const std::string& objectName(std::uint32_t objectId) const { return body_.objects[objectId]; }

private:
    ObjectClass build(std::uint32_t objectId);
    const AttributeTable& inheritedFrom(std::string_view parent);
    void addRecords(std::uint32_t classObject, std::vector<StreamAttribute>& byStreamId) const;

    const ReplayBody& body_;
    std::unordered_map<std::string_view, std::uint32_t> firstObject_;             // name → its first index
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> recordsOfClass_;  // class object → net-cache records
    // Built on first use: one table per parent class (our table holds a few hundred), one entry per
    // spawned object, so a file naming many objects of one class costs one table.
    std::unordered_map<std::string_view, AttributeTable> inherited_;
    std::deque<ObjectClass> classes_;  // a deque: references handed out stay valid as it grows
    std::unordered_map<std::uint32_t, std::uint32_t> classOfObject_;  // object id → index into classes_
};

}  // namespace korvel::replay
