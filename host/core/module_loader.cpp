// Module loading with dlopen and descriptor checks.
#include "host/core/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <system_error>

namespace korvel::host {

namespace {

bool textIsSet(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

LoadedModule::LoadedModule(void* handle, const PluginDescriptor* descriptor, ModuleInfo info,
                           std::filesystem::path path)
    : handle_(handle), descriptor_(descriptor), info_(std::move(info)), path_(std::move(path)) {}

LoadedModule::~LoadedModule() { dlclose(handle_); }

void* LoadedModule::symbol(const char* name) const { return dlsym(handle_, name); }

Result<std::unique_ptr<LoadedModule>> loadModule(const std::filesystem::path& path) {
    const std::string shown = path.string();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return Error{"cannot load module " + shown + ": no such file"};
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        return Error{"cannot load module " + shown + ": not a regular file"};
    }
    // dlopen searches the library path for names without a slash; a module is always a file.
    const std::string openPath = path.has_parent_path() ? shown : "./" + shown;
    // The same module opened twice is one copy with one plugin instance, which two sessions would share.
    void* already = dlopen(openPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    const bool alreadyLoaded = already != nullptr;
    if (already != nullptr) dlclose(already);
    dlerror();
    void* handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return Error{"cannot load module " + shown + ": not a loadable module (" +
                     std::string(why != nullptr ? why : "unknown reason") + ")"};
    }
    const auto fail = [&](const std::string& why) {
        dlclose(handle);
        return Error{"cannot load module " + shown + ": " + why};
    };

    const auto* descriptor = static_cast<const PluginDescriptor*>(dlsym(handle, "exports"));
    if (descriptor == nullptr) return fail("it exports no `exports` descriptor");
    if (descriptor->interfaceVersion != kPluginInterfaceVersion) {
        return fail("interface version " + std::to_string(descriptor->interfaceVersion) + ", expected " +
                    std::to_string(kPluginInterfaceVersion));
    }
    if (descriptor->typeCode != kPluginTypeCode) {
        return fail("type code " + std::to_string(descriptor->typeCode) + ", expected " +
                    std::to_string(kPluginTypeCode));
    }
    if (!textIsSet(descriptor->classText) || !textIsSet(descriptor->displayText) ||
        !textIsSet(descriptor->versionText) || descriptor->sourcePath == nullptr) {
        return fail("the descriptor's texts are missing");
    }
    const std::string stem = path.stem().string();
    if (stem != descriptor->classText) {
        return fail("class text \"" + std::string(descriptor->classText) + "\" does not match the file name \"" +
                    stem + "\"");
    }
    if (descriptor->createEntry == nullptr || descriptor->releaseEntry == nullptr) {
        return fail("the descriptor has no create or release entry");
    }

    if (alreadyLoaded) return fail("it is already loaded in this host");

    ModuleInfo info{descriptor->interfaceVersion, descriptor->sourcePath, descriptor->classText,
                    descriptor->displayText,      descriptor->versionText, descriptor->typeCode};
    return std::make_unique<LoadedModule>(handle, descriptor, std::move(info), path);
}

const char* moduleFileSuffix() { return ".so"; }

std::filesystem::path defaultModulePath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto folder = error ? std::filesystem::current_path() : self.parent_path();
    return folder / (std::string("KorvelRatingPlugin") + moduleFileSuffix());
}

}  // namespace korvel::host
