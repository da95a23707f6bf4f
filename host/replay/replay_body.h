// The sections after a saved match's header: the network stream's bytes and the tables needed to decode it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvel::replay {

struct Keyframe {
    float time = 0;               // seconds, the frames' clock
    std::uint32_t frame = 0;      // index of a frame in the stream
    std::uint32_t bitOffset = 0;  // where that frame starts in the stream; 0 = not recorded
};

struct TickMark {
    std::string description;  // "Team0Goal", "Team1Save", "User", ...
    std::uint32_t frame = 0;
};

// A class and the attributes it adds, each with the id the stream uses for it.
struct NetCacheRecord {
    std::uint32_t classObject = 0;
    struct Property {
        std::uint32_t attributeObject = 0;
        std::uint32_t streamId = 0;
    };
    std::vector<Property> properties;
};

struct ReplayBody {
    std::span<const std::uint8_t> stream;  // inside the bytes given to parseReplayBody
    std::size_t streamOffset = 0;          // file offset of the stream's first byte
    std::vector<Keyframe> keyframes;
    std::vector<TickMark> tickMarks;
    std::vector<std::string> objects;  // an object id is an index here
    std::vector<std::string> names;    // spawn name ids and state names index this
    std::vector<NetCacheRecord> netCache;
};

// Real files hold at most a few hundred entries a list and short names; these bounds keep a hostile
// body's allocations small while leaving a wide margin.
inline constexpr std::int32_t kMaxBodyListEntries = 25'000;
inline constexpr std::int32_t kMaxBodyStringLength = 10'000;
// Stream ids name attributes in the stream; real classes stay below 200.
inline constexpr std::uint32_t kMaxStreamId = 1023;

// `body` is the file's bytes from the body's start; `fileOffset` where it starts in the file. Throws
// ReadError (byte_reader.h) naming the offset and the section that could not be read.
ReplayBody parseReplayBody(std::span<const std::uint8_t> body, std::size_t fileOffset);

}  // namespace korvel::replay
