// Reads the file once, whole and bounded, for both the header and the stream.
#include "host/replay/match_file.h"

#include "host/base/input_file.h"

namespace korvel::replay {

MatchFile readMatchFile(const std::filesystem::path& path, const ReadOptions& options) {
    MatchFile match;
    // Raw text: whoever prints it makes it safe for its medium, once.
    const std::string shownName = path.string();
    auto bytes = base::readWholeFile(path, kMaxReplayFileBytes, "saved match", base::PathInErrors::Raw);
    if (!bytes) {
        match.header = readReplayHeaderFile(path, options);  // the header may still be readable from a huge file
        match.stream.error = bytes.error();
        return match;
    }
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    match.header = readReplayBytes(file, path.string(), options);
    if (!match.header.readable()) {
        match.stream.error = shownName + ": the header cannot be read";
        return match;
    }
    match.stream = decodeMatchStream(file, match.header.header, match.header.stats);
    if (!match.stream.complete) match.stream.error = shownName + ": " + match.stream.error;
    return match;
}

}  // namespace korvel::replay
