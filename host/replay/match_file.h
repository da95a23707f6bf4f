// A whole saved match read from disk: its header, and its network stream decoded into a timeline.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "host/replay/replay_reader.h"
#include "host/replay/stream_decoder.h"

namespace korvel::replay {

// Real matches are 1-3 MB; the whole file is held while its stream is decoded.
inline constexpr std::size_t kMaxReplayFileBytes = 64U << 20;

struct MatchFile {
    ReplayReadResult header;    // as readReplayHeaderFile gives it
    StreamDecodeResult stream;  // not complete when the header failed, the body is short or the stream stops
};

// Never throws for a bad file; the stream's error names the file, the frame and the bit offset, as raw
// text (file and object names come from outside).
MatchFile readMatchFile(const std::filesystem::path& path, const ReadOptions& options = {});

// The same over the file's bytes already read whole; `path` names it in the errors.
MatchFile readMatchBytes(std::span<const std::uint8_t> file, const std::filesystem::path& path,
                         const ReadOptions& options = {});

}  // namespace korvel::replay
