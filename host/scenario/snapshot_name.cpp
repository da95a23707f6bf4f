// Snapshot names end up as file names inside --out, so anything that could point elsewhere is refused.
#include "host/scenario/snapshot_name.h"

namespace korvel::host {

std::optional<std::string> snapshotNameProblem(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
        return "it contains a path separator";
    }
    if (name.find("..") != std::string_view::npos) return "it contains \"..\"";
    if (name == ".") return "it names the folder itself";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return "it contains a control character";
        // Characters Windows refuses in file names; refused everywhere so a scenario runs on both.
        if (std::string_view(":*?\"<>|").find(c) != std::string_view::npos) {
            return std::string("it contains '") + c + "'";
        }
    }
    if (name.size() > kLongestSnapshotName) {
        return "it is longer than " + std::to_string(kLongestSnapshotName) + " bytes";
    }
    return std::nullopt;
}

}  // namespace korvel::host
