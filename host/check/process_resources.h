// What a process holds that a module left loaded or leaked would grow: open files and mappings.
#pragma once

#include <cstddef>

namespace korvel::check {

std::size_t openFileCount();  // entries of /proc/self/fd
std::size_t mappingCount();   // lines of /proc/self/maps

}  // namespace korvel::check
