// Creating a file the user asked for: never through a symbolic link planted at its name, and every
// write and the close checked, so a full disk is an error rather than a short file reported as written.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>

#include "host/base/result.h"

namespace korvel::host {

// Creates or truncates PATH and writes the bytes. A symbolic link at PATH itself is refused (links in
// the folders above are followed, as the user named them). Errors read "cannot write PATH: REASON".
Result<std::monostate> writeOutputFile(const std::filesystem::path& path, std::string_view bytes);

// Replaces PATH whole through a temporary file beside it, so a reader never sees half a file: the
// temporary is created new (never an existing name), given `mode` (else the usual 0666 less the umask),
// renamed over PATH, and removed again when anything fails. PATH must not be a symbolic link.
Result<std::monostate> replaceFile(const std::filesystem::path& path, std::string_view bytes,
                                   std::optional<std::filesystem::perms> mode);

// Whether a link found at an output folder's name is followed: yes for a folder the user named, no
// for one the tool names inside it, where a planted link would send the files elsewhere.
enum class FolderLink { Follow, Refuse };

// Creates FOLDER and its parents unless it is there; refuses a file there, and with
// FolderLink::Refuse a link. Errors read "output folder FOLDER: REASON".
Result<std::monostate> makeOutputFolder(const std::filesystem::path& folder, FolderLink link);

}  // namespace korvel::host
