// Reads the file once, whole and bounded, for both the header and the stream.
#include "host/replay/match_file.h"

#include "host/base/file_bytes.h"

namespace korvel::replay {

MatchFile readMatchFile(const std::filesystem::path& path, const ReadOptions& options) {
    auto bytes = base::readWholeFileBytes(path, kMaxReplayFileBytes, "saved match", base::PathInErrors::Raw);
    if (!bytes) {
        MatchFile match;
        match.header = readReplayHeaderFile(path, options);  // the header may still be readable from a huge file
        match.stream.error = bytes.error();
        return match;
    }
    return readMatchBytes(bytes->bytes(), path, options);
}

MatchFile readMatchBytes(std::span<const std::uint8_t> file, const std::filesystem::path& path,
                         const ReadOptions& options) {
    MatchFile match;
    // Raw text: whoever prints it makes it safe for its medium, once.
    const std::string shownName = path.string();
    match.header = readReplayBytes(file, shownName, options);
    if (!match.header.readable()) {
        match.stream.error = shownName + ": the header cannot be read";
        return match;
    }
    match.stream = decodeMatchStream(file, match.header.header, match.header.stats);
    if (!match.stream.complete) match.stream.error = shownName + ": " + match.stream.error;
    return match;
}

}  // namespace korvel::replay
