// Reads the file once, whole and bounded, for both the header and the stream.
#include "host/replay/match_file.h"

#include <cstdio>
#include <optional>
#include <string>

#include "host/base/file_bytes.h"
#include "host/replay/crc32.h"

namespace korvel::replay {
namespace {

std::string hex32(std::uint32_t value) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
    return text;
}

struct CrcProblem {
    std::string text;
    bool cutShort = false;
};

// What is wrong with the body's CRC, if anything; a file without a body has none to check.
std::optional<CrcProblem> bodyCrcProblem(std::span<const std::uint8_t> file, const ReplayHeader& header) {
    if (!header.contentSize || !header.contentCrc) return std::nullopt;
    const std::size_t start = header.bodyOffset();
    const std::size_t available = start < file.size() ? file.size() - start : 0;
    if (available < *header.contentSize) {
        return CrcProblem{"body crc cannot be checked: the body is cut short (" + std::to_string(available) + " of " +
                              std::to_string(*header.contentSize) + " bytes)",
                          true};
    }
    const std::uint32_t computed = replayCrc(file.subspan(start, *header.contentSize));
    if (computed == *header.contentCrc) return std::nullopt;
    return CrcProblem{"body crc mismatch at offset " + std::to_string(header.contentFieldsOffset() + 4) + ": stored " +
                      hex32(*header.contentCrc) + ", body gives " + hex32(computed)};
}

}  // namespace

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
    // A body changed after it was written may still decode, to counts that were never played.
    if (const auto problem = bodyCrcProblem(file, match.header.header)) {
        if (!options.acceptBadCrc) {
            // A cut body is already a warning of its own.
            if (!problem->cutShort)
                match.header.warnings.push_back(problem->text + "; the stream is not used, only the header");
            match.stream.error = shownName + ": " + problem->text;
            return match;
        }
        match.header.warnings.push_back(problem->text + " (accepted)");
    }
    match.stream = decodeMatchStream(file, match.header.header, match.header.stats);
    if (!match.stream.complete) match.stream.error = shownName + ": " + match.stream.error;
    return match;
}

}  // namespace korvel::replay
