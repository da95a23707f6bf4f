// PNG files for pictures: writing snapshots, and reading goldens back.
#pragma once

#include <filesystem>
#include <string>

#include "host/base/result.h"
#include "host/picture/picture.h"

namespace korvel::picture {

// Writes an RGBA PNG, creating missing parent folders; returns the path written.
Result<std::filesystem::path> writePng(const Picture& picture, const std::filesystem::path& path);

// The PNG file's bytes for an RGBA picture, for callers that write files themselves.
Result<std::string> encodePng(const Picture& picture);

// Reads a PNG as RGBA, whatever its channel count.
Result<Picture> readPng(const std::filesystem::path& path);

}  // namespace korvel::picture
