// Module loading and descriptor checks; the platform's library calls are in dynamic_library_*.cpp.
#include "host/core/module_loader.h"

#include <cstring>
#include <system_error>

#include "host/base/missing_path.h"
#include "host/base/terminal_text.h"
#include "host/core/dynamic_library.h"

namespace korvel::core {

namespace {

// Null and empty both count as unset, so each descriptor text needs at least one character.
bool textIsSet(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

LoadedModule::LoadedModule(void* handle, const PluginDescriptor* descriptor, ModuleInfo info,
                           std::filesystem::path path)
    : handle_(handle), descriptor_(descriptor), info_(std::move(info)), path_(std::move(path)) {}

// info_ holds its own copies of the descriptor's texts, but descriptor_ points into the module and
// is valid only until this close.
LoadedModule::~LoadedModule() { closeLibrary(handle_); }

void* LoadedModule::symbol(const char* name) const { return findLibrarySymbol(handle_, name); }

Result<std::unique_ptr<LoadedModule>> loadModule(const std::filesystem::path& path) {
    const std::string shown = base::terminalText(path.string(), false);
    std::error_code error;
    // With an error_code, a path whose status cannot be read reads as missing rather than
    // throwing.
    if (!std::filesystem::exists(path, error)) {
        return Error{"cannot load module " + shown + ": " + std::string(base::kNoSuchPath)};
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        return Error{"cannot load module " + shown + ": not a regular file"};
    }
    // The same module opened twice is one copy with one plugin instance, which two sessions would share.
    const bool alreadyLoaded = isLibraryLoaded(path);
    auto opened = openLibrary(path);
    if (!opened) {
        return Error{"cannot load module " + shown + ": not a loadable module (" +
                     base::terminalText(opened.error(), false) + ")"};
    }
    void* handle = opened.value();
    // Every failure after the open goes through here, releasing the reference this call took with
    // openLibrary.
    const auto fail = [&](const std::string& why) {
        closeLibrary(handle);
        return Error{"cannot load module " + shown + ": " + why};
    };

    // The descriptor is a data export named exports, read in place inside the module's memory.
    const auto* descriptor = static_cast<const PluginDescriptor*>(findLibrarySymbol(handle, "exports"));
    if (descriptor == nullptr) return fail("it exports no `exports` descriptor");
    // The version is compared before any other descriptor field is read, so a mismatch is the
    // first thing reported.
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
    // stem drops only the last extension: KorvelRatingPlugin.so gives KorvelRatingPlugin, compared
    // exactly and case-sensitively.
    const std::string stem = path.stem().string();
    if (stem != descriptor->classText) {
        return fail("class text " + base::terminalText(descriptor->classText, true) + " does not match the file name " +
                    base::terminalText(stem, true));
    }
    if (descriptor->createEntry == nullptr || descriptor->releaseEntry == nullptr) {
        return fail("the descriptor has no create or release entry");
    }

    // Checked after every descriptor check, so a copy with a bad descriptor reports that fault
    // first; fail then drops only this call's extra reference, leaving the earlier load in place.
    if (alreadyLoaded) return fail("it is already loaded in this host");

    // The descriptor's C strings are copied into ModuleInfo's std::string members.
    ModuleInfo info{descriptor->interfaceVersion, descriptor->sourcePath,  descriptor->classText,
                    descriptor->displayText,      descriptor->versionText, descriptor->typeCode};
    return std::make_unique<LoadedModule>(handle, descriptor, std::move(info), path);
}

std::filesystem::path defaultModulePath() {
    const std::string file = std::string("KorvelRatingPlugin") + moduleFileSuffix();
    const std::filesystem::path beside = runningBinaryFolder() / file;
    const std::filesystem::path installed = runningBinaryFolder() / kInstalledModuleFolder / file;
    std::error_code error;
    // The build folder wins: the installed path is chosen only when the file is absent beside the
    // binary and present there. Example: bin/KorvelRatingPlugin.so missing but
    // bin/../lib/korvel-rating/KorvelRatingPlugin.so present gives
    // lib/korvel-rating/KorvelRatingPlugin.so after lexically_normal. Otherwise beside is returned
    // even when it does not exist.
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error)) {
        return installed.lexically_normal();
    }
    return beside;
}

}  // namespace korvel::core
