// Snapshot names end up as file names inside --out, so anything that could point elsewhere is refused.
#include "host/scenario/snapshot_name.h"

namespace korvel::scenario {

namespace {

// Windows opens a device for these names, whatever the extension.
bool isWindowsDeviceName(std::string_view name) {
    const std::string_view stem = name.substr(0, name.find('.'));
    if (stem.size() != 3 && stem.size() != 4) return false;
    std::string upper;
    for (const char c : stem) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
           upper[3] <= '9';
}

}  // namespace

std::string snapshotFileKey(std::string_view name) {
    std::string key;
    for (const char c : name) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return key;
}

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
    if (isWindowsDeviceName(name)) return "it is a device name on Windows";
    if (name.size() > kLongestSnapshotName) {
        return "it is longer than " + std::to_string(kLongestSnapshotName) + " bytes";
    }
    return std::nullopt;
}

}  // namespace korvel::scenario
