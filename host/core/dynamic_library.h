// Opening, searching and closing a dynamic library: one implementation per platform.
#pragma once

#include <filesystem>

#include "host/base/result.h"

namespace korvel::core {

// Opens the library at `path` with all its symbols bound now; the error is the system's reason.
Result<void*> openLibrary(const std::filesystem::path& path);
// Whether the library at `path` is already mapped into this process (nothing is loaded).
bool isLibraryLoaded(const std::filesystem::path& path);
// An exported symbol's address (function or data); null when absent.
void* findLibrarySymbol(void* handle, const char* name);
void closeLibrary(void* handle);

// The folder of the running executable, or the working folder when the system cannot tell.
std::filesystem::path runningBinaryFolder();

}  // namespace korvel::core
