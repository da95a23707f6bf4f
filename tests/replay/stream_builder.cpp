// The stream's fields written the way the decoder reads them, with versions switching layouts as in real files.
#include "tests/replay/stream_builder.h"

#include <array>
#include <bit>

namespace korvel::test {

// A new byte is added whenever the count reaches a multiple of 8, and each bit goes to position
// size_ % 8, so writing 1, 0, 1 gives the byte 0x05.
void BitSink::bit(bool value) {
    if (size_ % 8 == 0) bytes_.push_back(0);
    if (value) bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | 1U << (size_ % 8));
    ++size_;
}

void BitSink::bits(std::uint64_t value, unsigned count) {
    // A count above 64 pads with zeros, which lets gameAccountId write its 24 filler bytes in one
    // call.
    for (unsigned i = 0; i < count; ++i) bit(i < 64 && ((value >> i) & 1U));  // zeros past the value's 64 bits
}

void BitSink::bounded(std::uint32_t value, std::uint32_t max) {
    // Below 2 the only possible value is 0, so nothing is written.
    if (max < 2) return;
    const unsigned low = static_cast<unsigned>(std::bit_width(max)) - 1;
    const std::uint32_t top = std::uint32_t{1} << low;
    bits(value & (top - 1), low);
    // The top bit is written only if setting it keeps the value below max. With max 1024, low is
    // 10, and since (v & 1023) + 1024 is never below 1024, each actor takes exactly 10 bits.
    if ((value & (top - 1)) + top < max) bit(value >= top);
}

void BitSink::f32(float value) { bits(std::bit_cast<std::uint32_t>(value), 32); }

// The length counts the NUL, so "ab" is written as 3, 'a', 'b', 0.
void BitSink::text(std::string_view latin1) {
    i32(static_cast<std::int32_t>(latin1.size() + 1));
    for (const char c : latin1) bits(static_cast<std::uint8_t>(c), 8);
    bits(0, 8);
}

namespace {

// These names must follow the CraftedObject order, since the index is the object id.
constexpr std::array<std::string_view, kCraftedObjectCount> kObjectNames{
    "Core.Object",
    "TAGame.Default__PRI_TA",
    "Archetypes.Teams.Team0",
    "Archetypes.Teams.Team1",
    "Archetypes.GameEvent.GameEvent_Soccar",
    "TAGame.PRI_TA",
    "Engine.TeamInfo",
    "TAGame.GameEvent_Soccar_TA",
    "Engine.PlayerReplicationInfo:PlayerName",
    "Engine.PlayerReplicationInfo:Team",
    "TAGame.PRI_TA:MatchGoals",
    "TAGame.PRI_TA:MatchScore",
    "Engine.PlayerReplicationInfo:bBot",
    "Engine.PlayerReplicationInfo:UniqueId",
    "Engine.TeamInfo:Score",
    "TAGame.GameEvent_Soccar_TA:SecondsRemaining",
    "TAGame.GameEvent_Soccar_TA:bOverTime",
};

// Each record holds the class object, two zero ids, the property count, and then pairs of
// attribute object and stream id.
void netCacheRecord(ByteSink& body, std::int32_t classObject,
                    const std::vector<std::pair<std::int32_t, std::uint32_t>>& properties) {
    body.i32(classObject);
    body.i32(0);  // parent id, cache id: the decoder takes the tree from its own table
    body.i32(0);
    body.i32(static_cast<std::int32_t>(properties.size()));
    for (const auto& [attribute, streamId] : properties) {
        body.i32(attribute);
        body.u32(streamId);
    }
}

}  // namespace

CraftedMatch::CraftedMatch(std::uint32_t net, std::uint32_t channels) : net_(net), channels_(channels) {}

void CraftedMatch::beginFrame(float time, float delta) {
    stream_.f32(time);
    stream_.f32(delta);
}

// A false bit ends the frame's list of actors. frames_ supplies the default NumFrames.
void CraftedMatch::endFrame() {
    stream_.bit(false);
    ++frames_;
}

// The first true bit says another actor follows, then the actor's channel is bounded by channels_.
void CraftedMatch::spawn(std::uint32_t actor, std::int32_t object) {
    stream_.bit(true);
    stream_.bounded(actor, channels_);
    stream_.bit(true);  // open
    stream_.bit(true);  // new
    stream_.i32(0);     // name id: files from 868.20 on carry one
    stream_.bit(false);
    stream_.i32(object);
    // Every crafted object spawns with a location only: size 4, which takes 5 bits under the bound of
    // net version 7 and later (22) and 4 under the older one (20).
    const std::uint32_t size = 4;
    stream_.bounded(size, net_ >= 7 ? 22 : 20);
    // Writes zero bits for the location, 18 of them for size 4.
    stream_.bits(0, 3 * (size + 2));
}

void CraftedMatch::destroy(std::uint32_t actor) {
    stream_.bit(true);
    stream_.bounded(actor, channels_);
    // A false bit after the actor marks it closed.
    stream_.bit(false);
}

void CraftedMatch::beginUpdate(std::uint32_t actor) {
    stream_.bit(true);
    stream_.bounded(actor, channels_);
    stream_.bit(true);
    // The true bit opens the actor and the false bit marks it as not new, so attributes follow.
    stream_.bit(false);
}

// A true bit says another attribute follows, then its id is bounded by the class's limit. With the
// default limit of 6, id 5 takes 3 bits (1 + 4 < 6), while id 2 takes 2 bits (2 + 4 is not below
// 6).
void CraftedMatch::attribute(std::uint32_t id, std::uint32_t limit) {
    stream_.bit(true);
    stream_.bounded(id, limit);
}

void CraftedMatch::name(std::string_view latin1) {
    attribute(kNameId, playerIdLimit_);
    stream_.text(latin1);
}

void CraftedMatch::teamLink(std::int32_t actor) {
    attribute(kTeamId, playerIdLimit_);
    stream_.bit(actor >= 0);
    stream_.i32(actor);
}

void CraftedMatch::goals(std::int32_t value) {
    attribute(kGoalsId, playerIdLimit_);
    stream_.i32(value);
}

void CraftedMatch::score(std::int32_t value) {
    attribute(kScoreId, playerIdLimit_);
    stream_.i32(value);
}

void CraftedMatch::bot(bool value) {
    attribute(kBotId, playerIdLimit_);
    stream_.bit(value);
}

void CraftedMatch::gameAccountId(std::uint64_t id) {
    attribute(kUniqueIdId, playerIdLimit_);
    stream_.bits(7, 8);  // platform
    stream_.bits(id, 64);
    if (net_ < 10) stream_.bits(0, 8 * 24);  // older files carry 24 more bytes
    stream_.bits(0, 8);                      // split-screen seat
}

void CraftedMatch::uniqueId(std::uint8_t system, const std::vector<std::uint8_t>& remote, std::uint8_t seat) {
    attribute(kUniqueIdId, playerIdLimit_);
    stream_.bits(system, 8);
    // The caller decides the remote id's length, and its bytes are written exactly as given.
    for (const std::uint8_t byte : remote) stream_.bits(byte, 8);
    stream_.bits(seat, 8);
}

void CraftedMatch::teamScore(std::int32_t value) {
    // The team class has a single attribute, so a limit of 1 writes no id bits.
    attribute(kTeamScoreId, 1);
    stream_.i32(value);
}

void CraftedMatch::secondsRemaining(std::int32_t value) {
    // A limit of 2 gives the game event's ids one bit each.
    attribute(kSecondsId, kGameEventIdLimit);
    stream_.i32(value);
}

void CraftedMatch::overtime(bool value) {
    attribute(kOvertimeId, kGameEventIdLimit);
    stream_.bit(value);
}

// A false bit ends the actor's attributes.
void CraftedMatch::endUpdate() { stream_.bit(false); }

std::vector<std::uint8_t> CraftedMatch::body() const {
    ByteSink body;
    body.i32(0);  // levels
    body.i32(0);  // keyframes
    body.i32(static_cast<std::int32_t>(stream_.bytes().size()));
    body.raw(stream_.bytes());
    body.i32(0);  // debug info
    body.i32(0);  // tick marks
    body.i32(0);  // packages
    // The extra objects' names follow the crafted ones, so their ids start at kCraftedObjectCount.
    body.i32(kCraftedObjectCount + extraPlayerObjects_);
    for (const std::string_view name : kObjectNames) body.narrow(name);
    for (std::int32_t i = 0; i < extraPlayerObjects_; ++i) body.narrow(kObjectNames[kPlayerObject]);
    body.i32(0);  // names
    body.i32(0);  // class indices
    // The number of net cache records that follow, one each for player, team and game event.
    body.i32(3);
    std::vector<std::pair<std::int32_t, std::uint32_t>> player{
        {kNameAttribute, kNameId},   {kTeamAttribute, kTeamId}, {kGoalsAttribute, kGoalsId},
        {kScoreAttribute, kScoreId}, {kBotAttribute, kBotId},   {kUniqueIdAttribute, kUniqueIdId}};
    // The widest id, on an attribute never sent to a player.
    if (playerIdLimit_ > kPlayerIdLimit) player.emplace_back(kOvertimeAttribute, playerIdLimit_ - 1);
    netCacheRecord(body, kPlayerClass, player);
    netCacheRecord(body, kTeamClass, {{kTeamScoreAttribute, kTeamScoreId}});
    netCacheRecord(body, kGameEventClass, {{kSecondsAttribute, kSecondsId}, {kOvertimeAttribute, kOvertimeId}});
    return body.bytes();
}

std::vector<std::uint8_t> CraftedMatch::file() const { return file(static_cast<std::int32_t>(frames_)); }

std::vector<std::uint8_t> CraftedMatch::file(std::int32_t numFrames) const {
    ReplayLayout layout;
    layout.engine = 868;
    // Engine 868 with licensee 20 is the layout whose spawns carry the name id that spawn writes.
    layout.licensee = 20;  // spawns carry a name id from here on, whatever the match type
    layout.net = net_;
    layout.properties = ListWriter()
                            .intProp("NumFrames", numFrames)
                            .intProp("MaxChannels", static_cast<std::int32_t>(channels_))
                            .bytes();
    layout.body = body();
    return buildReplay(layout);
}

std::size_t CraftedMatch::streamOffset() const {
    const std::vector<std::uint8_t> whole = file();
    // The whole file is built only to find where its header ends.
    return headerEnd(whole) + 8 + 12;  // content size and crc; levels, keyframes and the stream's size
}

}  // namespace korvel::test
