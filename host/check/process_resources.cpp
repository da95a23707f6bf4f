// Counts from /proc/self.
#include "host/check/process_resources.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace korvel::check {

// Counts one entry at a time. An error opening or advancing the iterator ends the loop instead of
// throwing, so a failure gives the entries seen so far, possibly zero. The count includes the
// descriptor this listing itself holds open.
std::size_t openFileCount() {
    std::size_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++count;
    }
    return count;
}

// A file that cannot be opened fails the first getline, so the count is zero.
std::size_t mappingCount() {
    std::ifstream maps("/proc/self/maps");
    std::size_t count = 0;
    for (std::string line; std::getline(maps, line);) ++count;
    return count;
}

std::size_t fileMappingCount() {
    std::ifstream maps("/proc/self/maps");
    std::size_t count = 0;
    for (std::string line; std::getline(maps, line);) {
        // address perms offset dev inode [path]; a file's path starts with '/'.
        const auto slash = line.find(" /");
        // A line for anonymous memory or one such as "[heap]" has no " /" and is not counted.
        if (slash != std::string::npos) ++count;
    }
    return count;
}

}  // namespace korvel::check
