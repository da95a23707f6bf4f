// The walk from an object up its class tree, gathering each ancestor's net-cache attributes, root first.
#include "host/replay/class_tables.h"

#include <algorithm>
#include <array>

namespace korvel::replay {
namespace {

// Our table is a tree of a few levels; this only stops a mistaken cycle from running forever.
constexpr std::size_t kMaxAncestry = 64;
// Level-placed objects carry this prefix, either at the start of the name or right after its first
// dot.
constexpr std::string_view kLevelPrefix = "TheWorld:PersistentLevel.";
// Each level-placed kind: the word after the level prefix, and the generic key it reduces to.
struct LevelObjectKey {
    std::string_view word;
    std::string_view key;
};
// Matched in order by prefix of what follows the level prefix, so a numbered instance such as
// VehiclePickup_Boost_TA_30 maps to its kind's key.
constexpr std::array<LevelObjectKey, 6> kLevelObjectKeys{{
    {"CrowdActor_TA", "TheWorld:PersistentLevel.CrowdActor_TA"},
    {"CrowdManager_TA", "TheWorld:PersistentLevel.CrowdManager_TA"},
    {"VehiclePickup_Boost_TA", "TheWorld:PersistentLevel.VehiclePickup_Boost_TA"},
    {"InMapScoreboard_TA", "TheWorld:PersistentLevel.InMapScoreboard_TA"},
    {"BreakOutActor_Platform_TA", "TheWorld:PersistentLevel.BreakOutActor_Platform_TA"},
    {"PlayerStart_Platform_TA", "TheWorld:PersistentLevel.PlayerStart_Platform_TA"},
}};

// Exact match over a short linear table; any attribute name not listed has no role.
AttributeRole roleOf(std::string_view attribute) {
    struct Row {
        std::string_view attribute;
        AttributeRole role;
    };
    static constexpr std::array<Row, 12> kRoles{{
        {"Engine.PlayerReplicationInfo:PlayerName", AttributeRole::PlayerName},
        {"Engine.PlayerReplicationInfo:Team", AttributeRole::PlayerTeam},
        {"TAGame.PRI_TA:MatchGoals", AttributeRole::Goals},
        {"TAGame.PRI_TA:MatchAssists", AttributeRole::Assists},
        {"TAGame.PRI_TA:MatchSaves", AttributeRole::Saves},
        {"TAGame.PRI_TA:MatchShots", AttributeRole::Shots},
        {"TAGame.PRI_TA:MatchScore", AttributeRole::MatchScore},
        {"Engine.PlayerReplicationInfo:bBot", AttributeRole::Bot},
        {"Engine.TeamInfo:Score", AttributeRole::TeamScore},
        {"TAGame.GameEvent_Soccar_TA:SecondsRemaining", AttributeRole::SecondsRemaining},
        {"TAGame.GameEvent_Soccar_TA:bOverTime", AttributeRole::OverTime},
        {"Engine.PlayerReplicationInfo:UniqueId", AttributeRole::PlayerId},
    }};
    for (const auto& row : kRoles) {
        if (row.attribute == attribute) return row.role;
    }
    return AttributeRole::None;
}

}  // namespace

// For "X.TheWorld:PersistentLevel.InMapScoreboard_TA_2" the text after the first dot starts with
// the prefix, rest is "InMapScoreboard_TA_2", and the generic key comes back; a name without the
// prefix, or whose rest matches no kind, is returned as given.
std::string_view normalisedObjectName(std::string_view name) {
    std::string_view rest;
    if (name.starts_with(kLevelPrefix)) {
        rest = name.substr(kLevelPrefix.size());
    } else if (const auto dot = name.find('.');
               dot != std::string_view::npos && name.substr(dot + 1).starts_with(kLevelPrefix)) {
        rest = name.substr(dot + 1 + kLevelPrefix.size());
    } else {
        return name;
    }
    for (const auto& level : kLevelObjectKeys) {
        if (rest.starts_with(level.word)) return level.key;
    }
    return name;
}

std::optional<std::string_view> parentClass(std::string_view name) {
    // Binary search: the parent table must stay sorted by name, or lookups miss without any error.
    auto it = std::lower_bound(kClassParents.begin(), kClassParents.end(), name,
                               [](const ParentRow& row, std::string_view wanted) { return row.name < wanted; });
    if (it == kClassParents.end() || it->name != name) return std::nullopt;
    return it->parent;
}

std::optional<AttributeType> attributeType(std::string_view attributeName) {
    auto it =
        std::lower_bound(kAttributeTypes.begin(), kAttributeTypes.end(), attributeName,
                         [](const AttributeTypeRow& row, std::string_view wanted) { return row.attribute < wanted; });
    if (it == kAttributeTypes.end() || it->attribute != attributeName) return std::nullopt;
    return it->type;
}

const StreamAttribute* ObjectClass::find(std::uint32_t streamId) const {
    // Own entries are checked first so they override an inherited entry of the same id; own is
    // sorted because build fills it in ascending id order.
    if (!own.empty()) {
        const auto it = std::lower_bound(own.begin(), own.end(), streamId,
                                         [](const auto& entry, std::uint32_t wanted) { return entry.first < wanted; });
        if (it != own.end() && it->first == streamId) return &it->second;
    }
    // Ids past the inherited table, and slots that resize created but no record declared, both
    // yield null.
    if (!inherited || streamId >= inherited->byStreamId.size()) return nullptr;
    const StreamAttribute& attribute = inherited->byStreamId[streamId];
    return attribute.declared ? &attribute : nullptr;
}

ClassTables::ClassTables(const ReplayBody& body) : body_(body) {
    // The map's keys view the body's strings, so the body must outlive these tables; try_emplace
    // keeps the lowest index when a name repeats.
    firstObject_.reserve(body.objects.size());
    for (std::uint32_t i = 0; i < body.objects.size(); ++i) firstObject_.try_emplace(body.objects[i], i);
    for (std::size_t i = 0; i < body.netCache.size(); ++i) recordsOfClass_[body.netCache[i].classObject].push_back(i);
}

const ObjectClass& ClassTables::forObject(std::uint32_t objectId) {
    // The slot is reserved with the next deque index before building, so a repeat call for the
    // same object returns the stored class.
    const auto [slot, added] = classOfObject_.try_emplace(objectId, static_cast<std::uint32_t>(classes_.size()));
    if (added) classes_.push_back(build(objectId));
    return classes_[slot->second];
}

void ClassTables::addRecords(std::uint32_t classObject, std::vector<StreamAttribute>& byStreamId) const {
    const auto records = recordsOfClass_.find(classObject);
    if (records == recordsOfClass_.end()) return;
    for (const std::size_t index : records->second) {
        for (const auto& property : body_.netCache[index].properties) {
            // Grows the table to cover the highest id seen; gaps stay undeclared, and a later
            // record for the same id overwrites an earlier one.
            if (property.streamId >= byStreamId.size()) byStreamId.resize(property.streamId + 1);
            StreamAttribute& attribute = byStreamId[property.streamId];
            attribute.attributeObject = property.attributeObject;
            attribute.declared = true;
            const std::string& attributeName = body_.objects[property.attributeObject];
            const auto type = attributeType(attributeName);
            // An attribute with no known layout is still declared, with Bool as a placeholder type
            // and known left false.
            attribute.known = type.has_value();
            attribute.type = type.value_or(AttributeType::Bool);
            attribute.role = roleOf(attributeName);
        }
    }
}

// `parent` and its ancestors, root first, so a class's own entry replaces an ancestor's under the same id.
const AttributeTable& ClassTables::inheritedFrom(std::string_view parent) {
    const auto found = inherited_.find(parent);
    if (found != inherited_.end()) return found->second;
    // The chain starts at the parent and normalises each name so level-placed instances find their
    // kind's row; kMaxAncestry caps its length.
    std::vector<std::string_view> ancestry{parent};
    while (ancestry.size() < kMaxAncestry) {
        const auto next = parentClass(normalisedObjectName(ancestry.back()));
        if (!next) break;
        ancestry.push_back(*next);
    }
    AttributeTable table;
    // Applied from the root down, so each descendant's records overwrite its ancestors' under the
    // same stream id; an ancestor the file's objects list does not name adds nothing.
    for (auto it = ancestry.rbegin(); it != ancestry.rend(); ++it) {
        const auto object = firstObject_.find(*it);
        if (object != firstObject_.end()) addRecords(object->second, table.byStreamId);
    }
    // Cached by parent name, so every class sharing this parent gets the same table pointer.
    return inherited_.emplace(parent, std::move(table)).first->second;
}

ObjectClass ClassTables::build(std::uint32_t objectId) {
    const std::string& ownName = body_.objects[objectId];

    // The object itself, then each parent (names from our own table, which outlives this).
    std::vector<std::string_view> ancestry{ownName};
    std::string_view key = normalisedObjectName(ownName);
    while (ancestry.size() < kMaxAncestry) {
        const auto parent = parentClass(key);
        if (!parent) break;
        ancestry.push_back(*parent);
        key = normalisedObjectName(*parent);
    }

    ObjectClass result;
    for (const auto name : ancestry) {
        // The loop runs from the object towards the root, so when several markers appear the one
        // nearest the root decides the kind.
        if (name == "Engine.PlayerReplicationInfo") result.kind = ActorKind::Player;
        if (name == "Engine.TeamInfo") result.kind = ActorKind::Team;
        if (name == "TAGame.GameEvent_Soccar_TA") result.kind = ActorKind::GameEvent;
    }
    if (result.kind == ActorKind::Team && !ownName.empty()) {
        const char last = ownName.back();
        // A team whose name ends in a digit, such as one ending "Team1", gets index 1; any other
        // last character leaves -1.
        if (last == '0' || last == '1') result.teamIndex = last - '0';
    }
    // Unlike the kind, the spawn layout comes from the nearest ancestor with a row in kSpawnKinds,
    // found by binary search over rows sorted by ancestor name.
    for (const auto name : ancestry) {
        const std::string_view normal = normalisedObjectName(name);
        const auto spawn =
            std::lower_bound(kSpawnKinds.begin(), kSpawnKinds.end(), normal,
                             [](const SpawnRow& row, std::string_view wanted) { return row.ancestor < wanted; });
        if (spawn != kSpawnKinds.end() && spawn->ancestor == normal) {
            result.spawnLocation = spawn->location;
            result.spawnRotation = spawn->rotation;
            break;
        }
    }

    // The object's own records are found by its own index, its ancestors' by their names.
    if (ancestry.size() > 1) result.inherited = &inheritedFrom(ancestry[1]);
    // Own records go into a scratch table by stream id, then only declared slots are copied out in
    // ascending order, keeping own sorted for find.
    std::vector<StreamAttribute> own;
    addRecords(objectId, own);
    for (std::uint32_t id = 0; id < own.size(); ++id) {
        if (own[id].declared) result.own.emplace_back(id, own[id]);
    }
    const std::size_t inheritedLimit = result.inherited ? result.inherited->byStreamId.size() : 0;
    // The id bound covers both sources: with 40 inherited slots and 12 own slots it is 40.
    result.streamIdLimit = static_cast<std::uint32_t>(std::max(inheritedLimit, own.size()));
    return result;
}

}  // namespace korvel::replay
