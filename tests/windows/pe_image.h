// A small reader of 64-bit Windows PE images: export names, imported DLLs and the version resource.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/base/result.h"

namespace korvel::test {

// The fixed part and the texts of a VS_VERSIONINFO resource.
struct VersionResource {
    std::array<std::uint16_t, 4> fileVersion{};  // major, minor, build, revision
    std::array<std::uint16_t, 4> productVersion{};
    std::map<std::string, std::string> texts;  // StringFileInfo values, ASCII only
};

struct PeImage {
    std::uint16_t machine = 0;  // 0x8664 for x86-64
    bool isDll = false;
    std::string exportName;                                         // the export directory's own name for the DLL
    std::vector<std::string> exports;                               // exported names, in the table's order
    std::vector<std::string> importedLibraries;                     // DLL names, as written in the import table
    std::map<std::string, std::vector<std::string>> importedNames;  // per DLL: names imported by name
    bool hasVersion = false;
    VersionResource version;
};

// Reads the file; every malformed offset or size is an error naming the file and the part.
Result<PeImage> readPeImage(const std::filesystem::path& path);

}  // namespace korvel::test
