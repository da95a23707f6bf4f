// The header-size field says where the content fields are: 8 bytes at 0, 8 bytes at 8 + header size.
#include "host/replay/replay_fingerprint.h"

#include <algorithm>

namespace korvel::replay {
namespace {

std::uint64_t contentFieldsOffset(const std::array<std::uint8_t, 8>& headerFields) {
    return 8 + (std::uint64_t{headerFields[0]} | std::uint64_t{headerFields[1]} << 8 |
                std::uint64_t{headerFields[2]} << 16 | std::uint64_t{headerFields[3]} << 24);
}

// The bytes of `from` at `offset` that the file holds, the rest left zero.
void copyAt(std::span<const std::uint8_t> from, std::uint64_t offset, std::array<std::uint8_t, 8>& into) {
    if (offset >= from.size()) return;
    const auto start = from.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto count = std::min<std::size_t>(into.size(), from.size() - static_cast<std::size_t>(offset));
    std::copy_n(start, count, into.begin());
}

}  // namespace

std::optional<ReplayFingerprint> readFingerprint(base::InputFile& file) {
    ReplayFingerprint fingerprint;
    fingerprint.fileSize = file.size();
    if (!file.readAt(0, fingerprint.headerFields)) return std::nullopt;
    const std::uint64_t at = contentFieldsOffset(fingerprint.headerFields);
    if (at < fingerprint.fileSize && !file.readAt(at, fingerprint.contentFields)) return std::nullopt;
    return fingerprint;
}

ReplayFingerprint fingerprintOf(std::span<const std::uint8_t> bytes) {
    ReplayFingerprint fingerprint;
    fingerprint.fileSize = bytes.size();
    copyAt(bytes, 0, fingerprint.headerFields);
    copyAt(bytes, contentFieldsOffset(fingerprint.headerFields), fingerprint.contentFields);
    return fingerprint;
}

}  // namespace korvel::replay
