// Dynamic libraries on ELF systems: dlopen, dlsym, dlclose.
#include <dlfcn.h>

#include <string>
#include <system_error>

#include "host/core/dynamic_library.h"
#include "host/core/module_loader.h"

namespace korvel::core {

namespace {

// dlopen searches the library path for names without a slash; a module is always a file.
std::string openPath(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.string() : "./" + path.string();
}

}  // namespace

bool isLibraryLoaded(const std::filesystem::path& path) {
    void* already = dlopen(openPath(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (already != nullptr) dlclose(already);
    return already != nullptr;
}

Result<void*> openLibrary(const std::filesystem::path& path) {
    dlerror();
    void* handle = dlopen(openPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return Error{why != nullptr ? why : "unknown reason"};
    }
    return handle;
}

void* findLibrarySymbol(void* handle, const char* name) { return dlsym(handle, name); }

void closeLibrary(void* handle) { dlclose(handle); }

std::filesystem::path runningBinaryFolder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

const char* moduleFileSuffix() { return ".so"; }

}  // namespace korvel::core
