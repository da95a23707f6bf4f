// Builds saved matches with a hand-written network stream: a few objects, their net cache, frames bit by bit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/replay_writer.h"

namespace korvel::test {

// Bits least significant first, as the stream is read.
class BitSink {
public:
    void bit(bool value);
    void bits(std::uint64_t value, unsigned count);  // beyond 64, zeros
    // As the reader's bounded value: the bits below the bound's top bit, the top bit only where it fits.
    void bounded(std::uint32_t value, std::uint32_t max);
    void i32(std::int32_t value) { bits(static_cast<std::uint32_t>(value), 32); }
    void f32(float value);
    void text(std::string_view latin1);  // length with the NUL, the bytes, NUL

    std::uint64_t size() const { return size_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t size_ = 0;
};

// The objects every crafted match names; the index is the object id.
enum CraftedObject : std::int32_t {
    kCoreObject,
    kPlayerObject,  // TAGame.Default__PRI_TA: spawns with a location
    kTeam0Object,
    kTeam1Object,
    kGameEventObject,
    kPlayerClass,
    kTeamClass,
    kGameEventClass,
    kNameAttribute,
    kTeamAttribute,
    kGoalsAttribute,
    kScoreAttribute,
    kBotAttribute,
    kUniqueIdAttribute,
    kTeamScoreAttribute,
    kSecondsAttribute,
    kOvertimeAttribute,
    kCraftedObjectCount,
};

// Stream ids of the attributes, per class.
enum PlayerStreamId : std::uint32_t { kNameId, kTeamId, kGoalsId, kScoreId, kBotId, kUniqueIdId, kPlayerIdLimit };
enum GameEventStreamId : std::uint32_t { kSecondsId, kOvertimeId, kGameEventIdLimit };
inline constexpr std::uint32_t kTeamScoreId = 0;

// A match stream written frame by frame for the file's versions.
class CraftedMatch {
public:
    // `net` decides the vector and account-id layouts as a real file of that version would.
    explicit CraftedMatch(std::uint32_t net = 11, std::uint32_t channels = 1024);

    void beginFrame(float time, float delta = 0.03F);
    void endFrame();

    void spawn(std::uint32_t actor, std::int32_t object);
    void destroy(std::uint32_t actor);

    // One actor's update: open it, then attributes, then close it.
    void beginUpdate(std::uint32_t actor);
    void name(std::string_view latin1);
    void teamLink(std::int32_t actor);  // -1: no team
    void goals(std::int32_t value);
    void score(std::int32_t value);
    void bot(bool value);
    void gameAccountId(std::uint64_t id);  // a UniqueId of the game's own online service (platform 7)
    // A UniqueId as written: the system number, the remote id's bytes, the split-screen seat.
    void uniqueId(std::uint8_t system, const std::vector<std::uint8_t>& remote, std::uint8_t seat);
    void teamScore(std::int32_t value);
    void secondsRemaining(std::int32_t value);
    void overtime(bool value);
    void endUpdate();

    // Before any frame: COUNT more objects of the player's kind after the crafted ones (ids from
    // kCraftedObjectCount on), and a player class that declares a stream id up to 1000.
    void addPlayerObjects(std::int32_t count) { extraPlayerObjects_ = count; }
    void widenPlayerClass() { playerIdLimit_ = 1001; }

    // The whole file; NumFrames is the frames written unless `numFrames` says otherwise.
    std::vector<std::uint8_t> file() const;
    std::vector<std::uint8_t> file(std::int32_t numFrames) const;
    std::uint32_t frames() const { return frames_; }

    // The body's bytes at which the stream starts, in file().
    std::size_t streamOffset() const;

private:
    void attribute(std::uint32_t id, std::uint32_t limit);
    std::vector<std::uint8_t> body() const;

    std::uint32_t net_;
    std::uint32_t channels_;
    BitSink stream_;
    std::uint32_t frames_ = 0;
    std::int32_t extraPlayerObjects_ = 0;
    std::uint32_t playerIdLimit_ = kPlayerIdLimit;
};

}  // namespace korvel::test
