// What a process holds that a module left loaded or leaked would grow: open files and mappings.
#pragma once

#include <cstddef>

namespace korvel::check {

std::size_t openFileCount();  // entries of /proc/self/fd
std::size_t mappingCount();   // lines of /proc/self/maps
// Mappings of files (modules and libraries), as opposed to anonymous memory.
std::size_t fileMappingCount();

// Whether anonymous mappings may grow without a leak: a sanitizer's allocator maps fresh regions
// while freed memory sits in its quarantine. The leak checker covers memory in that build.
// Anonymous mappings the host's own allocator may add over a run of cycles without any leak: the
// heap cannot always grow in place, and how often that happens shifts with the host's allocations.
// A module that leaks a mapping on every load passes this within a few cycles.
inline constexpr std::size_t kAllocatorMappings = 4;

inline constexpr bool kAnonymousMappingsGrow =
#if defined(KORVEL_SANITIZE)
    true;
#else
    false;
#endif

}  // namespace korvel::check
