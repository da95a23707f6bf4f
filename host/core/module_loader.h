// Opens a plugin module and checks its descriptor before anything in it is called.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "host/base/result.h"
#include "pluginsdk/plugin_descriptor.h"

namespace korvel::core {

// The descriptor's values, copied out of the module.
struct ModuleInfo {
    std::uint64_t interfaceVersion = 0;
    std::string sourcePath;
    std::string classText;
    std::string displayText;
    std::string versionText;
    std::uint64_t typeCode = 0;
};

class LoadedModule {
public:
    LoadedModule(void* handle, const PluginDescriptor* descriptor, ModuleInfo info, std::filesystem::path path);
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule();  // unloads the module

    const PluginDescriptor& descriptor() const { return *descriptor_; }
    const ModuleInfo& info() const { return info_; }
    const std::filesystem::path& path() const { return path_; }
    // Looks up another exported symbol; null when absent.
    void* symbol(const char* name) const;

private:
    void* handle_;
    const PluginDescriptor* descriptor_;
    ModuleInfo info_;
    std::filesystem::path path_;
};

// The class text must name the module file (KorvelRatingPlugin.so or .dll holds class KorvelRatingPlugin).
Result<std::unique_ptr<LoadedModule>> loadModule(const std::filesystem::path& path);

// Where an installed host keeps its module and SDK library, from its bin folder (the install
// rules in cmake/KorvelInstall.cmake put them there).
inline constexpr const char* kInstalledModuleFolder = "../lib/korvel-rating";

// Where the host looks for its plugin when none is named: next to the running binary (a build
// folder), else in kInstalledModuleFolder (an installed host); the first when neither has it.
std::filesystem::path defaultModulePath();
const char* moduleFileSuffix();

}  // namespace korvel::core
